// The ASEA-model correction hub of step 3 and its flowchart window, on the
// stand-ins: gap clearing, the leak study refused before it asked a companion,
// the junction correction ending on a missing workbook with the hub still
// open, the owner of the junction's boxes, the one flowchart window, step 3's
// runner with one step model, and screenshots of the hub, the flowchart and
// the trim-removal dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "app/DlgEditAseaModel.h"
#include "app/DlgSelectRemoveTrim.h"
#include "app/DlgVQFlowchart.h"
#include "app/ResourceIds.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"
#include "tests/app/Screenshot.h"
#include "tests/support/FailingProxy.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2ProjectManager.h"
#include "workflow/VQLT2RemoveTrim.h"

using namespace vqtest;

namespace {

// The process name of the pre/post tool's stand-in.
constexpr const char* kPrePostProcess = "prepost-stand-in";

class AseaModelHub : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        addStepZero();
    }
    void TearDown() override {
        EXPECT_EQ(CDlgVQFlowchart::GetInstance(), nullptr) << "the hub's end ends the flowchart";
        StepFixture::TearDown();
    }
    void runHub() {
        CDlgEditAseaModel hub(nullptr);
        hub.DoModal();
        driver.verifyAllMet();
    }
};

TEST_F(AseaModelHub, GapClearingEmptiesEveryWorksheetGapSetsEverySubsystemGapToZeroAndSaves) {
    const fs::path file = docs / "gaps.vqnrb";
    vq::vqnrb::Project p;
    for (int i = 0; i < 3; ++i) {
        vq::vqnrb::Worksheet w{"W" + std::to_string(i), "ws", "3", {}, {}, {}};
        for (int j = 0; j < (i == 2 ? 5 : 1); ++j)
            w.subsystems.push_back({"S" + std::to_string(j), "Front cabin", "7", {"Front cabin"}});
        p.worksheets.push_back(w);
    }
    vq::vqnrb::saveProject(file.string(), p);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1000).click(IDOK);
    driver.expectFileDialog({file.string()});
    driver.expectBox(IDS_CLEAR_GAP_DONE, IDOK);
    runHub();
    const vq::vqnrb::Project saved = vq::vqnrb::parseProject(readFile(file));
    ASSERT_EQ(saved.worksheets.size(), 3u);
    for (const auto& w : saved.worksheets) {
        EXPECT_EQ(w.gap, "");
        for (const auto& s : w.subsystems)
            EXPECT_EQ(s.gap, "0");
    }
    EXPECT_EQ(saved.worksheets[2].subsystems.size(), 5u);
    EXPECT_FALSE(companionRunning(kPrePostProcess));
}

// A worksheet that cannot be taken or a save that fails: the failure message, nothing saved, and the tool
// ended with the gaps it had changed.
TEST_F(AseaModelHub, AFailedGapClearingSavesNothingAndEndsTheTool) {
    const fs::path file = docs / "gaps.vqnrb";
    vq::vqnrb::Project p;
    for (int i = 0; i < 2; ++i) {
        vq::vqnrb::Worksheet w{"W" + std::to_string(i), "ws", "3", {}, {}, {}};
        w.subsystems.push_back({"S", "Front cabin", "7", {"Front cabin"}});
        p.worksheets.push_back(w);
    }
    vq::vqnrb::saveProject(file.string(), p);
    const std::string before = readFile(file);
    const std::string failed = "隙間設定ｸﾘｱに失敗しました。\n[" + file.string() + "]";
    struct Case {
        const char* member;
        const char* clientText; // the client's own message first, when it has one
    };
    for (Case c : {Case{"GetWorksheet", "VQNRB_COM:GetWorksheet"}, Case{"Save", nullptr}}) {
        ProxyFactory proxy("VQNRB2.Application");
        const bool save = c.member == std::string("Save");
        proxy.rules->fail(c.member, save ? 1 : 2,
                          save ? ProxyRules::Failure::False : ProxyRules::Failure::Null);
        driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1000).click(IDOK);
        driver.expectFileDialog({file.string()});
        if (c.clientText)
            driver.expectBoxText(c.clientText, IDOK);
        driver.expectBoxText(failed, IDOK);
        runHub();
        EXPECT_EQ(readFile(file), before) << c.member;
        EXPECT_FALSE(companionRunning(kPrePostProcess)) << c.member;
    }
}

// An automation error mid-run ends the command with its text; the solver goes with whatever the run
// had written, so the step's file and the next run see the project as it is on disk.
TEST_F(AseaModelHub, AJunctionRunBrokenOffByTheSolverLeavesTheStepsFileAsItWas) {
    input()->m_listInputPower.AddTail("車室前部");
    input()->m_listTarget.AddTail("車室後部");
    input()->m_deltaSpl.push_back(std::vector<double>(21, 2.0));
    const fs::path solverFile = docs / "[VQLT]vehicle.vqn";
    const std::string before = readFile(solverFile);
    ProxyFactory proxy("VQN.Application");
    proxy.rules->fail("AddClfMagData", 1, ProxyRules::Failure::Raise);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1002).click(IDOK);
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
    driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
    driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
    driver.expectBox(IDS_JCT_FILL_SHEET, IDOK, [this] {
        CExcelWrapper* excel = sheet("Jct_INPUT");
        excel->SetCellText(14, 3, "ドア変更");
        excel->SetCellText(16, 3, excel->GetCellText(3, 52));
    });
    driver.expectBox(IDS_JCT_RUN, IDOK);
    driver.expectBoxText("injected failure of AddClfMagData", IDOK);
    runHub();
    EXPECT_EQ(readFile(solverFile), before);
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    EXPECT_EQ(vq::waitCursorCount(), 0);
    EXPECT_EQ(proxy.rules->calls["CopyModelProject"], 1);
}

// A run broken off while the solver also fails to end (its process-id call raises): the hub reports the
// failed run and stays usable; the program does not end.
TEST_F(AseaModelHub, AJunctionRunWhoseSolverFailsToEndReportsTheFailure) {
    ProxyFactory proxy("VQN.Application");
    proxy.rules->fail("GetProcessID", 1, ProxyRules::Failure::Raise);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1002).click(IDOK);
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
    driver.expectBox(IDS_JCT_VQNRB_FILE, IDCANCEL);
    driver.expectBox(IDS_JCT_FAILED, IDOK);
    runHub();
    EXPECT_EQ(proxy.rules->calls["GetProcessID"], 1);
}

// Refused with one step model, or cancelled at its first question: the study asked no companion, so the
// pre/post project and the workbook the engineer has open stay open.
TEST_F(AseaModelHub, ALeakStudyRefusedAtOnceLeavesTheEngineersToolsRunning) {
    struct Case {
        const char* name;
        UINT firstBox;
    };
    for (Case c : {Case{"one step model", IDS_NEED_BASE_MODEL},
                   Case{"Cancel at the first question", IDS_LEAK_CLEAR_LEAKS}}) {
        SCOPED_TRACE(c.name);
        if (c.firstBox == IDS_LEAK_CLEAR_LEAKS)
            addStepZero(); // a correction pass to study
        sheet();           // Excel is open with the workbook, as after the input sheet
        CVQNRBWrapper* prePost =
            app.GetVQNRBWrapper(group()->GetModel(group()->GetCount() - 1)->GetVQNRBPath(), 0, TRUE);
        ASSERT_NE(prePost, nullptr);
        driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1001).click(IDOK);
        driver.expectBox(c.firstBox, c.firstBox == IDS_LEAK_CLEAR_LEAKS ? IDCANCEL : IDOK);
        driver.expectBox(IDS_LEAK_STUDY_FAILED, IDOK);
        runHub();
        EXPECT_TRUE(app.GetExcelWrapper(nullptr, 0, FALSE)->IsWorkbookOpen()) << "Excel was not ended";
        EXPECT_TRUE(companionRunning(kPrePostProcess)) << "the pre/post tool was not ended";
    }
}

TEST_F(AseaModelHub, AJunctionRunWithoutItsWorkbookShowsOnlyTheAccessorsMessageAndTheHubStaysOpen) {
    fs::remove(workbook());
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
        .click(IDC_BUTTON_1002)
        .call([](CWnd& hub) { EXPECT_TRUE(hub.IsWindowVisible()); })
        .click(IDOK);
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
    driver.expectBoxText("EXCELﾌｧｲﾙが開けませんでした。\n[" + workbook().string() + "]", IDOK);
    runHub();
    EXPECT_FALSE(companionRunning("VQN.EXE")) << "the solver that the run opened is ended";
    EXPECT_EQ(vq::waitCursorCount(), 0);
}

// While a box of the run or its file dialog is up, the hub owns it and is disabled with the main window;
// Excel, shown for the input sheet, stays live for the engineer.
TEST_F(AseaModelHub, TheJunctionsBoxesAreOwnedByTheHubWhichIsDisabledWhileTheyAreUp) {
    CFrameWnd* main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main"));
    main->ShowWindow(SW_SHOW);
    app.m_pMainWnd = main;
    CDlgEditAseaModel* shown = nullptr;
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
        .call([&shown](CWnd& hub) { shown = dynamic_cast<CDlgEditAseaModel*>(&hub); })
        .click(IDC_BUTTON_1002)
        .click(IDOK);
    std::vector<std::string> checked;
    auto ownedByTheHub = [&](const char* what) {
        return [&, what] {
            checked.push_back(what);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(CWnd::GetSafeOwner(nullptr), shown) << what;
            EXPECT_FALSE(shown->IsWindowEnabled()) << what;
            EXPECT_FALSE(main->IsWindowEnabled()) << what;
        };
    };
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK, ownedByTheHub("model info"));
    driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
    driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()}, ownedByTheHub("file dialog"));
    driver.expectBox(IDS_JCT_FILL_SHEET, IDCANCEL, [&] {
        ownedByTheHub("input sheet")();
        QWidget* excel = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "excelWindow" && w->isVisible())
                excel = w;
        ASSERT_NE(excel, nullptr) << "Excel is shown on the input sheet";
        EXPECT_TRUE(vq::isReachable(excel));
    });
    driver.expectBox(IDS_JCT_FAILED, IDOK);
    runHub();
    EXPECT_EQ(checked, (std::vector<std::string>{"model info", "file dialog", "input sheet"}));
    EXPECT_TRUE(main->IsWindowEnabled());
    app.m_pMainWnd = nullptr;
    main->DestroyWindow();
}

TEST_F(AseaModelHub, OneFlowchartWindowWhichItsCloseBoxHidesAndTheHubsEndDeletes) {
    CDlgVQFlowchart* first = nullptr;
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
        .call([](CWnd& hub) { EXPECT_TRUE(vq::test::saveScreenshot(hub, "app_asea_model_hub.png")); })
        .click(IDC_BUTTON_1004)
        .call([&first](CWnd&) {
            first = CDlgVQFlowchart::GetInstance();
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(first->IsWindowVisible());
            EXPECT_TRUE(vq::test::saveScreenshot(*first, "app_vq_flowchart.png"));
        })
        .click(IDC_BUTTON_1004)
        .call([&first](CWnd&) {
            EXPECT_EQ(CDlgVQFlowchart::GetInstance(), first) << "one window";
            EXPECT_EQ(CDlgVQFlowchart::Show(nullptr), nullptr);
            first->SendMessage(WM_COMMAND, IDCANCEL, 0); // the close box
            EXPECT_FALSE(first->IsWindowVisible());
            EXPECT_EQ(CDlgVQFlowchart::GetInstance(), first) << "hidden, the instance stays";
        })
        .click(IDC_BUTTON_1004)
        .call([&first](CWnd&) { EXPECT_FALSE(first->IsWindowVisible()) << "the button shows nothing more"; })
        .click(IDOK);
    runHub();
    EXPECT_EQ(CDlgVQFlowchart::GetInstance(), nullptr);
}

// The hub closed while its flowchart is on screen takes the window and its object with it, once.
TEST_F(AseaModelHub, TheHubClosedWithTheFlowchartShownEndsIt) {
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
        .click(IDC_BUTTON_1004)
        .call([](CWnd&) {
            ASSERT_NE(CDlgVQFlowchart::GetInstance(), nullptr);
            EXPECT_TRUE(CDlgVQFlowchart::GetInstance()->IsWindowVisible());
        })
        .click(IDOK);
    runHub();
    EXPECT_EQ(CDlgVQFlowchart::GetInstance(), nullptr);
    CDlgVQFlowchart::Close(); // nothing left to close
}

TEST_F(AseaModelHub, TheFlowchartPictureFillsItsControlWithTheWholeChart) {
    CDlgVQFlowchart* chart = CDlgVQFlowchart::Show(nullptr);
    ASSERT_NE(chart, nullptr);
    CWnd* picture = chart->GetDlgItem(IDC_FLOWCHART_PICTURE);
    ASSERT_NE(picture, nullptr);
    CRect r;
    picture->GetClientRect(r);
    EXPECT_EQ(r.Size(), CSize(326, 554)); // (2, 2) to (219, 371) in dialog units
    const QImage shown = picture->widget()->grab().toImage();
    // The 489 x 738 chart scaled to the control's height keeps its shape: drawn pixels fill the height.
    int top = -1, bottom = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (QColor(shown.pixel(x, y)) != QColor(Qt::white) &&
                QColor(shown.pixel(x, y)).lightness() < 200) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    EXPECT_GE(top, 0);
    EXPECT_GT(bottom - top, 400) << "the chart is drawn across the control, not at 1:1 in a corner";
    CDlgVQFlowchart::Close();
    EXPECT_EQ(CDlgVQFlowchart::GetInstance(), nullptr);
}

TEST_F(AseaModelHub, TheInputSheetButtonShowsExcelOnTheInputSheet) {
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1003).click(IDOK);
    runHub();
    CExcelWrapper* excel = app.GetExcelWrapper(nullptr, 0, TRUE);
    EXPECT_EQ(excel->GetFullName(), workbook().string().c_str());
    EXPECT_TRUE(vq::isProcessRunning(excel->GetExcelProcessId()));
}

TEST_F(AseaModelHub, StepThreeWithOneStepModelAsksThenOpensTheHubAndSucceeds) {
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_STEP3_NEXT, IDNO);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDOK);
    CVQLT2ProjectManager runner;
    EXPECT_TRUE(runner.CorrectAseaModel());
    driver.verifyAllMet();
    EXPECT_EQ(group()->GetCount(), 1);
}

TEST_F(AseaModelHub, TheTrimRemovalDialogShowsBothSidesWithTicks) {
    CVQLT2RemoveTrimGroup* trims = project()->GetRemoveTrimGroup();
    trims->SetPrePostPath("/elsewhere/door.vqnrb");
    CVQLT2RemoveTrim* door = trims->AddTrim();
    door->SetName("フロントドアトリム");
    door->AddLayer(0, "DT-100", "ドアトリムボード", "PPボード", 2.5, 0);
    door->AddLayer(0, "DT-110", "吸音フェルト", "フェルト", 10, 2);
    door->AddLayer(1, "DT-120", "防水シート", "PEシート", 0.2, 1);
    door->AddLayer(1, "DT-130", "制振材", "アスファルトシート", 3, 3);
    door->m_arrRemove[0][0] = 1;
    door->m_arrRemove[1][1] = 1;
    trims->AddTrim()->SetName("リアドアトリム");
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            auto& dlg = dynamic_cast<CDlgSelectRemoveTrim&>(w);
            ASSERT_EQ(dlg.m_listLayer.GetItemCount(), 4);
            EXPECT_EQ(dlg.m_listLayer.GetItemText(0, 0), "2");
            EXPECT_TRUE(dlg.m_listLayer.GetCheck(0));
            EXPECT_TRUE(dlg.m_listLayer.GetCheck(3));
            EXPECT_TRUE(vq::test::saveScreenshot(w, "app_remove_trim_dialog.png"));
        })
        .click(IDCANCEL);
    CDlgSelectRemoveTrim dialog(nullptr);
    dialog.SetSource(trims);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    driver.verifyAllMet();
    EXPECT_EQ(project()->GetRemoveTrimGroup(), trims) << "Cancel keeps the group";
}

} // namespace
