// The input sheet, the initial VQ model, a correction pass, the VQ model and
// the accuracy evaluation from the main window, in both modes, against the
// stand-ins and the sample vehicle: what the engineer types while 5024 is up,
// the messages in order, the files each step leaves, the sheets Excel shows,
// and the document reopened with the same input data and step models.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cmath>

#include "app/DlgWizard.h"
#include "bridges/ExcelWrapper.h"
#include "platform/ui/UiDriver.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/NewProject.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"

namespace {

using vq::test::AppFixture;
namespace fs = std::filesystem;

QWidget* excelWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "excelWindow" && w->isVisible())
            return w;
    return nullptr;
}

void saveScreenshot(QWidget* w, const std::string& name) {
    ASSERT_NE(w, nullptr) << name;
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    EXPECT_TRUE(w->grab().toImage().save(QString::fromStdString(vq::test::screenshotDir() + "/" + name)));
}

bool running(const std::string& image) {
    for (const std::string& p : vq::runningCompanionProcesses())
        if (p == image)
            return true;
    return false;
}

class StepModelsEndToEnd : public AppFixture {
protected:
    // A new project through the start-up road and step 1, normal or leak mode.
    void startProject(bool leak) {
        src = folder / "src";
        fs::create_directories(src);
        for (const char* name : {"vehicle.vqn", "vehicle_leak.vqn", "base.vqnrb", "vqmodel.vqnrb",
                                 "leak.vqnrb", "engine.txt", "road.txt"})
            fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, src / name);
        docs = folder / "project";
        fs::create_directories(docs);
        vq::e2e::expectNewProject(driver, src, docs / "car.vqlt", leak);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(project()->GetStatus(), 1000u);
    }
    void click(int id) {
        EXPECT_TRUE(driver.act(*view(), vq::ScriptedAction{vq::ScriptedAction::Click, id}));
    }
    CExcelWrapper* inputSheet() {
        CExcelWrapper* excel = app.GetExcelWrapper(nullptr, 0, TRUE);
        excel->SelectSheet(excel->FindSheet("VQLT_INPUT"));
        return excel;
    }
    // What the engineer types while 5024 is up: the running option, and per case its target (unless
    // the sheet has one) and a measured level difference per band.
    void typeEntries(int cases, bool targets) {
        CExcelWrapper* excel = inputSheet();
        excel->SetCellText(10, 2, "0.5");
        excel->SetCellText(10, 3, "200");
        excel->SetCellText(10, 4, "2000");
        for (int k = 0; k < cases; ++k) {
            if (targets)
                excel->SetCellText(21, 3 + k, k % 2 ? "車室後部" : "車室前部");
            for (int b = 0; b < 21; ++b)
                excel->SetCellText(23 + b, 3 + k, std::to_string(5 + k + b % 4).c_str());
        }
    }
    std::string cell(const char* sheet, int row, int column) {
        CExcelWrapper* excel = app.GetExcelWrapper(nullptr, 0, TRUE);
        excel->SelectSheet(excel->FindSheet(sheet));
        return excel->GetCellText(row, column).str();
    }
    // The saved document read again: its input data and step models.
    void expectStoredAsInMemory() {
        CFile file((docs / "car.vqlt").c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CString version;
        ar >> version;
        std::unique_ptr<CVQLT2Project> stored(
            static_cast<CVQLT2Project*>(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project))));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetStatus(), project()->GetStatus());
        EXPECT_EQ(stored->GetInputData()->m_deltaSpl, project()->GetInputData()->m_deltaSpl);
        EXPECT_EQ(stored->GetInputData()->m_listTarget.GetCount(),
                  project()->GetInputData()->m_listTarget.GetCount());
        ASSERT_EQ(stored->GetAseaModelGroup()->GetCount(), project()->GetAseaModelGroup()->GetCount());
        for (int i = 0; i < stored->GetAseaModelGroup()->GetCount(); ++i) {
            EXPECT_EQ(stored->GetAseaModelGroup()->GetModel(i)->m_deltaSpl,
                      project()->GetAseaModelGroup()->GetModel(i)->m_deltaSpl);
            EXPECT_EQ(stored->GetAseaModelGroup()->GetModel(i)->GetVQNPath(),
                      project()->GetAseaModelGroup()->GetModel(i)->GetVQNPath());
        }
    }
    void expectCleanRun() {
        driver.verifyAllMet();
        EXPECT_TRUE(driver.failures().empty());
        EXPECT_EQ(vq::waitCursorCount(), 0);
        EXPECT_FALSE(running("VQN.EXE")) << "every build ends the solver";
    }
    // Step 3's work without its hub: the next pass from step 0, as the runner sets it.
    void correctionPass() {
        ASSERT_TRUE(project()->GetAseaModelGroup()->AddNextStep());
        project()->SetStatus(1030);
        view()->OnUpdate(nullptr, 0, nullptr);
    }

    fs::path src, docs;
};

TEST_F(StepModelsEndToEnd, NormalModeFromTheInputSheetToTheAccuracyEvaluation) {
    startProject(false);

    // The input sheet: two text files, the entries typed while the prompt is up.
    driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1001);
    driver.expectFileDialog({(src / "engine.txt").string(), (src / "road.txt").string()});
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK, [&] {
        EXPECT_EQ(inputSheet()->GetCellText(20, 3), "engine.txt");
        EXPECT_EQ(inputSheet()->GetCellText(20, 4), "road.txt");
        typeEntries(2, true);
    });
    driver.expectBox(IDS_INPUT_SHEET_DONE, IDOK);
    click(IDC_BUTTON_1001);
    EXPECT_EQ(project()->GetStatus(), 1010u);
    EXPECT_FALSE(running("excel-stand-in")) << "Excel ends with the input sheet";
    EXPECT_EQ(project()->GetInputData()->m_deltaSpl.size(), 2u);
    expectStoredAsInMemory();

    // Step 2: every model worksheet ticked.
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).check(IDC_CHECK_1040).click(IDOK);
    driver.expectBox(IDS_STEP2_DONE, IDOK);
    click(IDC_BUTTON_1002);
    EXPECT_EQ(project()->GetStatus(), 1020u);
    EXPECT_TRUE(fs::exists(docs / "[VQLT]vehicle_VQ_Step0.vqn"));
    bool anyNonZero = false;
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 21; ++b) {
            std::string v = cell("VQLT_DATA", 6 + k * 24 + b, 13);
            ASSERT_FALSE(v.empty());
            EXPECT_TRUE(std::isfinite(std::stod(v)));
            anyNonZero = anyNonZero || std::stod(v) != 0.0;
        }
    EXPECT_TRUE(anyNonZero);
    app.GetExcelWrapper(nullptr, 0, TRUE)->ActivateSheet("VQLT_GRAPH");
    saveScreenshot(excelWindow(), "e2e_vqlt_graph.png");
    expectStoredAsInMemory();

    // Step 3's pass, then step 4 with the VQ pre/post project and both lists ticked.
    correctionPass();
    const fs::path pass = docs / "VQ精度向上_Step1";
    EXPECT_TRUE(fs::exists(pass / "[VQLT]vehicle_VQ_Step1.vqn"));
    driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2).check(IDC_CHECK_1040).check(IDC_CHECK_1041).click(IDOK);
    driver.expectBox(IDS_STEP4_DONE, IDOK);
    click(IDC_BUTTON_1005);
    EXPECT_EQ(project()->GetStatus(), 1050u);
    EXPECT_TRUE(fs::exists(pass / "[VQLT]vehicle_VQ_Step1_VQ.vqn"));
    EXPECT_EQ(cell("VQLT_DATA", 5, 14), "VQN1");
    EXPECT_FALSE(cell("VQLT_DATA", 6, 14).empty());

    // Step 5.
    driver.expectBox(IDS_STEP5_DONE, IDOK);
    click(IDC_BUTTON_1006);
    EXPECT_EQ(project()->GetStatus(), 1060u);
    CString accuracy;
    accuracy.LoadString(IDS_VQ_ACCURACY);
    EXPECT_EQ(cell("VQLT_DATA", 2, 2), accuracy.str());
    EXPECT_EQ(cell("VQLT_DATA", 5, 3), "VQN0");
    EXPECT_EQ(cell("VQLT_DATA", 5, 4), "VQN1");
    EXPECT_EQ(cell("VQLT_DATA", 5, 7), "VQN1/VQN0");
    EXPECT_FALSE(cell("VQLT_DATA", 6, 4).empty());
    EXPECT_EQ(cell("VQLT_OUTPUT", 13, 31), "0.5") << "B10 of the input sheet pasted at AD5";
    saveScreenshot(excelWindow(), "e2e_vqlt_output.png");
    expectStoredAsInMemory();
    expectCleanRun();
}

TEST_F(StepModelsEndToEnd, LeakModeBuildsOneFilePerLeakCase) {
    startProject(true);
    const int leaks = project()->m_arrLeak.GetSize();
    ASSERT_GT(leaks, 1);

    // No source dialog: the leak records are the cases; only the option and the values are typed.
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK, [&] {
        CExcelWrapper* excel = inputSheet();
        const tagVQNRBLeak& first = project()->m_arrLeak[0];
        EXPECT_EQ(excel->GetCellText(18, 3).str(),
                  first.m_strLeakName.str() + "[" + first.m_strPartName.str() + "]");
        EXPECT_EQ(excel->GetCellText(20, 3), first.m_strCavity);
        EXPECT_EQ(excel->GetCellText(21, 3), first.m_strSurfaceCavity);
        typeEntries(leaks, false);
    });
    driver.expectBox(IDS_INPUT_SHEET_DONE, IDOK);
    click(IDC_BUTTON_1001);
    EXPECT_EQ(project()->GetStatus(), 1010u);
    EXPECT_EQ(project()->GetInputData()->m_listDescription.GetCount(), leaks);

    driver.expectBox(IDS_STEP2_DONE, IDOK);
    click(IDC_BUTTON_1002);
    EXPECT_EQ(project()->GetStatus(), 1020u);
    EXPECT_FALSE(fs::exists(docs / "[VQLT]vehicle_leak_VQ_Step0.vqn"));
    for (int i = 0; i < leaks; ++i) {
        std::string file =
            "[VQLT]vehicle_leak_VQ_Step0_" + project()->m_arrLeak[i].m_strLeakName.str() + ".vqn";
        EXPECT_TRUE(fs::exists(docs / file)) << file;
    }

    correctionPass();
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).check(IDC_CHECK_1040).click(IDOK);
    driver.expectBox(IDS_STEP4_DONE, IDOK);
    click(IDC_BUTTON_1005);
    EXPECT_EQ(project()->GetStatus(), 1050u);
    EXPECT_EQ(cell("VQLT_INPUT", 53, 3), "LEAK");

    driver.expectBox(IDS_STEP5_DONE, IDOK);
    click(IDC_BUTTON_1006);
    EXPECT_EQ(project()->GetStatus(), 1060u);
    EXPECT_FALSE(cell("VQLT_DATA", 6, 4).empty());
    expectStoredAsInMemory();
    expectCleanRun();
}

} // namespace
