// The main window: the step buttons' states and faces by status, the text
// layout and drawing of the colour buttons, the commands of buttons 1007,
// 1008 and the select-all box, a second document in the same frame, the
// about box and the version resource.
#include "app/VQLT2View.h"

#include <QImage>
#include <QWidget>

#include "app/ColorButton.h"
#include "app/DlgSelectRemoveTrim.h"
#include "app/DlgWizard.h"
#include "platform/ui/Dc.h"
#include "platform/win32/Module.h"
#include "tests/app/AppFixture.h"
#include "tests/app/Screenshot.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2RemoveTrim.h"

namespace {

using vq::test::AppFixture;
namespace fs = std::filesystem;

TEST(ButtonTextLayout, LinesSitInTheMiddleTopOrBottomOfTheRectangle) {
    struct Case {
        const char* text;
        DWORD style;
        // The middle positions work out as (30 - 13 * lines) / 2 - 1 in whole numbers: 8 - 1 = 7
        // for one line, 2 - 1 = 1 for two, -4 - 1 = -5 for three. Text that is too tall sticks out
        // above and below; it is neither cut nor moved to the top.
        std::vector<std::pair<int, int>> rows; // top and bottom of each line
    };
    const RECT t{0, 0, 100, 30};
    // Top and bottom alignment keep 2 pixels from the edge, which leaves rows 2 to 28. Two lines
    // of 13 fill these 26 pixels exactly, so both styles give the same numbers here. BS_VCENTER is
    // BS_TOP and BS_BOTTOM together and has to be told apart from each of them.
    const Case cases[] = {
        {"one line", 0, {{7, 20}}},
        {"a\nb", 0, {{7, 20}}}, // without BS_MULTILINE the line feed stays in one line
        {"a\nb", BS_MULTILINE, {{1, 14}, {14, 27}}},
        {"a\nb", BS_MULTILINE | BS_BOTTOM, {{2, 15}, {15, 28}}},
        {"a\nb", BS_MULTILINE | BS_TOP, {{2, 15}, {15, 28}}},
        {"a\nb", BS_MULTILINE | BS_VCENTER, {{1, 14}, {14, 27}}},
        {"a\nb\nc", BS_MULTILINE, {{-5, 8}, {8, 21}, {21, 34}}},
        {"a\n", BS_MULTILINE, {{1, 14}, {14, 27}}}, // a trailing line feed gives an empty last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " style " + std::to_string(c.style));
        std::vector<vq::ButtonTextLine> lines =
            vq::layoutButtonText(vq::splitButtonText(c.text, c.style), c.style, t, 13);
        ASSERT_EQ(lines.size(), c.rows.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // The sides keep 3 pixels whatever the style: 0 + 3 and 100 - 3.
            EXPECT_EQ(lines[i].rect.left, 3);
            EXPECT_EQ(lines[i].rect.right, 97);
            EXPECT_EQ(lines[i].rect.top, c.rows[i].first) << i;
            EXPECT_EQ(lines[i].rect.bottom, c.rows[i].second) << i;
        }
    }
    EXPECT_EQ(vq::splitButtonText("a\n", BS_MULTILINE).back(), "");
    // BS_CENTER has the bits of BS_LEFT and BS_RIGHT together, so the format has to come from the
    // whole pair of bits and not from one of them. With no alignment bits the text is centred both
    // ways on a single line.
    EXPECT_EQ(vq::buttonTextFormat(BS_CENTER), UINT(DT_CENTER));
    EXPECT_EQ(vq::buttonTextFormat(BS_LEFT), UINT(DT_LEFT));
    EXPECT_EQ(vq::buttonTextFormat(BS_RIGHT), UINT(DT_RIGHT));
    EXPECT_EQ(vq::buttonTextFormat(0), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// Base worksheets of a small body, for the screenshots.
const std::vector<tagVQNRBWorksheet> kBodyWorksheets = {
    {"65100", "ﾌﾛｱ ｶｰﾍﾟｯﾄ", 1}, {"63310", "ﾙｰﾌ ﾗｲﾆﾝｸﾞ", 1}, {"55210", "ﾀﾞｯｼｭ ｻｲﾚﾝｻ", 0},
    {"67610", "ﾄﾞｱ ﾄﾘﾑ FR", 1}, {"64710", "ﾄﾗﾝｸ ﾏｯﾄ", 0},
};

class MainWindowTest : public AppFixture {
protected:
    // Writes a project file with the given status and records and opens it the way a command line
    // would. GoogleTest allows ASSERT only in functions that return nothing, so a failed open is
    // noted here and the callers stop with their own ASSERT_NE.
    CVQLT2View* open(unsigned int status, const std::vector<tagVQNRBWorksheet>& records = {}) {
        CVQLT2View* v = openThroughCommandLine(projectFile("project.vqlt", status, records));
        EXPECT_NE(v, nullptr);
        return v;
    }
    // The status set straight into the project, and the view told to refresh.
    void setStatus(unsigned int status) {
        project()->SetStatus(status);
        view()->OnUpdate(nullptr, 0, nullptr);
    }
    void click(int id) {
        // Acts at once, unlike the queued scripts. The dialogs and boxes a button brings up
        // therefore have to be expected before click() is called.
        EXPECT_TRUE(driver.act(*view(), vq::ScriptedAction{vq::ScriptedAction::Click, id}));
    }
};

// The ranges, written out: button, first status at which it is the next step, first status at which it is
// done.
struct Range {
    int id;
    unsigned int low, high;
};
// Rows 1004 and 1005 both start at 1030, so two buttons can be the next step at the same time;
// from 1040 to 1049 only 1005 still is. Row 1008 has 0 for both limits, and since no unsigned
// status is below 0 it is reached and done at any status.
const Range kRanges[] = {{1000, 0, 1000},    {1001, 1000, 1010}, {1002, 1010, 1020},
                         {1003, 1020, 1030}, {1004, 1030, 1040}, {1005, 1030, 1050},
                         {1006, 1050, 1060}, {1007, 1060, 1070}, {1008, 0, 0}};

TEST_F(MainWindowTest, EachButtonFollowsTheStatusWithUnsignedRanges) {
    ASSERT_NE(open(0), nullptr);
    // The values around each limit are added in the loop below. For a limit of 0, one less wraps
    // round to 0xFFFFFFFF, which has to count as the highest status, so a signed comparison would
    // disable buttons here. Repeated values do no harm.
    std::vector<unsigned int> statuses = {0, 999, 1070, 0xFFFFFFFFu};
    for (const Range& r : kRanges)
        for (unsigned int s : {r.low, r.high, r.low - 1, r.high - 1})
            statuses.push_back(s);
    for (unsigned int s : statuses) {
        SCOPED_TRACE("status " + std::to_string(s));
        setStatus(s);
        for (const Range& r : kRanges) {
            CColorButton& b = view()->m_btnStep[r.id - 1000];
            bool reached = s >= r.low;
            EXPECT_EQ(b.IsWindowEnabled() != FALSE, reached) << r.id;
            // At 1030, for example, 1003 is done because 1030 is its upper limit, 1004 and 1005
            // are next, and 1006, which begins at 1050, is grey. These are COLORREF values with
            // red in the lowest byte.
            COLORREF face = !reached ? 0xC8C8C8 : s < r.high ? 0xFF99CC : 0xEEA09E;
            EXPECT_EQ(b.GetFaceColour(), face) << r.id;
            EXPECT_EQ(b.GetTextColour(), 0u) << r.id;
        }
    }
}

TEST_F(MainWindowTest, TheButtonsArePaintedInTheirFacesAndADisabledOneInTheSystemFace) {
    ASSERT_NE(open(0, kBodyWorksheets), nullptr);
    vq::test::settle();
    QImage next = view()->m_btnStep[0].widget()->grab().toImage();
    // The face of the next step, 0xFF99CC as a COLORREF, read as red, green, blue. The pixel at
    // (3, 3) lies inside the border and away from the text in the middle.
    EXPECT_EQ(next.pixelColor(3, 3), QColor(0xCC, 0x99, 0xFF));
    QImage done = view()->m_btnStep[8].widget()->grab().toImage();
    EXPECT_EQ(done.pixelColor(3, 3), QColor(0x9E, 0xA0, 0xEE));
    QImage disabled = view()->m_btnStep[1].widget()->grab().toImage();
    // A button not yet reached carries its own grey as face colour, but while it is disabled it is
    // painted in the system's button face. This check has to look at the picture, not at
    // GetFaceColour.
    EXPECT_EQ(disabled.pixelColor(3, 3), vq::toQColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(vq::test::saveScreenshot(*frame(), "vqlt2_main_status_0.png"));
    setStatus(1030);
    vq::test::settle();
    EXPECT_TRUE(vq::test::saveScreenshot(*frame(), "vqlt2_main_status_1030.png"));
}

TEST_F(MainWindowTest, TheFrameHasAFixedSizeBarsAndTheFormsList) {
    ASSERT_NE(open(1000, {{"P-001", "ﾌﾛｱ", 1}, {"P-002", "ﾙｰﾌ", 0}}), nullptr);
    // None of the three bits may be set: the frame can be neither resized, minimised nor
    // maximised.
    EXPECT_EQ(frame()->GetStyle() & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(frame()->GetStyle() & CMainFrame::kFrameStyle & ~FWS_ADDTOTITLE, WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(frame()->m_wndToolBar.GetCount(), 5);
    EXPECT_EQ(frame()->m_wndToolBar.GetItemID(4), ID_APP_ABOUT);
    EXPECT_EQ(frame()->m_wndStatusBar.GetCount(), 5);
    EXPECT_EQ(frame()->m_wndStatusBar.GetItemID(1), ID_INDICATOR_KANA);
    CString title;
    frame()->GetWindowText(title);
    EXPECT_EQ(title, "project.vqlt - VQLT2");
    CListCtrl& list = view()->m_listWorksheet;
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    // Masked and compared with the same value, so all bits of the mask have to be set, while other
    // extended styles are left open.
    EXPECT_EQ(list.GetExtendedStyle() & 0x25u, 0x25u);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "P-001");
    EXPECT_EQ(list.GetItemText(1, 1), "ﾙｰﾌ");
    // The ticks come from the third field of the records in the file, 1 for the first and 0 for
    // the second.
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    // The select-all box gives every row its state.
    EXPECT_TRUE(
        driver.act(*view(), vq::ScriptedAction{vq::ScriptedAction::Check, IDC_CHECK_1040, {}, -1, -1, true}));
    EXPECT_TRUE(list.GetCheck(0) && list.GetCheck(1));
    EXPECT_TRUE(driver.act(*view(),
                           vq::ScriptedAction{vq::ScriptedAction::Check, IDC_CHECK_1040, {}, -1, -1, false}));
    EXPECT_FALSE(list.GetCheck(0) || list.GetCheck(1));
}

TEST_F(MainWindowTest, ContinuingSetsTheLastStatusAndPaintsEveryButtonDone) {
    // 1060 is the status at which button 1007 becomes the next step. With 1070 it is done, and as
    // no button has a higher limit, all nine show the done face.
    ASSERT_NE(open(1060, kBodyWorksheets), nullptr);
    const fs::path file = folder / "project.vqlt";
    // Read before the click. The test gives no save command, so bytes that differ afterwards come
    // from the button itself.
    const std::string before = readFile(file);
    driver.expectBox(IDS_CONTINUE, IDOK);
    click(IDC_BUTTON_1007);
    EXPECT_EQ(project()->GetStatus(), 1070u);
    for (CColorButton& b : view()->m_btnStep) {
        EXPECT_TRUE(b.IsWindowEnabled());
        EXPECT_EQ(b.GetFaceColour(), CDlgWizard::kFaceDone);
    }
    EXPECT_NE(readFile(file), before); // saved
    vq::test::settle();
    EXPECT_TRUE(vq::test::saveScreenshot(*frame(), "vqlt2_main_status_1070.png"));
}

TEST_F(MainWindowTest, TheEndButtonClosesWithoutAPromptAndEndsExcelThenSolverThenPrePost) {
    ASSERT_NE(open(1000), nullptr);
    // Started in the opposite order to the expected end, and all of them hidden.
    app.GetVQNRBWrapper(nullptr, 0, FALSE);
    app.GetVQNWrapper(nullptr, 0, FALSE);
    app.GetExcelWrapper(nullptr, 0, FALSE);
    std::vector<std::string> ended;
    const std::vector<std::string> names = vq::runningCompanionProcesses();
    const std::vector<DWORD> ids = vq::runningCompanionProcessIds();
    // The handlers below pair names[i] with ids[i], which needs both lists to have the same length
    // and order. The ASSERT stops the test before a wrong count is used as an index.
    ASSERT_EQ(ids.size(), 3u);
    // Each handler notes its name when its process is ended. The name is captured by value because
    // the loop variable is gone by then, and the vector by reference, so it has to live until the
    // window has closed.
    for (size_t i = 0; i < ids.size(); ++i)
        vq::setProcessTerminateHandler(ids[i], [&ended, name = names[i]] { ended.push_back(name); });
    click(IDC_BUTTON_1008);
    vq::test::settle();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"excel-stand-in", "VQN.EXE", "prepost-stand-in"}));
    EXPECT_TRUE(driver.failures().empty()); // no save prompt
}

// A terminator that throws cannot keep the program from closing.
TEST_F(MainWindowTest, ClosingGoesOnWhenATerminatorThrows) {
    ASSERT_NE(open(1000), nullptr);
    app.GetVQNWrapper(nullptr, 0, FALSE);
    const std::vector<DWORD> ids = vq::runningCompanionProcessIds();
    ASSERT_EQ(ids.size(), 1u);
    // The exception comes up in the middle of ending the solver. The main window still has to be
    // gone afterwards, or the user would be left with a program that cannot be closed.
    vq::setProcessTerminateHandler(ids[0], [] { AfxThrowUserException(); });
    frame()->SendMessage(WM_CLOSE);
    vq::test::settle();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(MainWindowTest, ASecondDocumentInTheSameFrameShowsItsOwnRecords) {
    ASSERT_NE(open(1000, {{"A-1", "first", 0}}), nullptr);
    CMainFrame* first = frame();
    const fs::path second =
        projectFile("second.vqlt", 1030, {{"B-1", "one", 1}, {"B-2", "two", 0}, {"B-3", "three", 1}});
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
    ASSERT_NE(app.OpenDocumentFile(second.c_str()), nullptr);
    // The same frame is used again, so whatever the first document put into the view has to be
    // replaced: still two columns and not four, and three rows in place of the one.
    EXPECT_EQ(frame(), first);
    CListCtrl& list = view()->m_listWorksheet;
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 0), "B-3");
    EXPECT_TRUE(list.GetCheck(2));
    // The buttons follow the second project.
    EXPECT_EQ(view()->m_btnStep[4].GetFaceColour(), CDlgWizard::kFaceNext);
}

// Step 1 from its button: Cancel and No change nothing; a failed redo leaves a fresh project whose
// buttons are refreshed at once, so no later step can be pressed on it.
TEST_F(MainWindowTest, StepOneAgainCancelledRefusedOrFailedLeavesConsistentButtons) {
    fs::path solver = sample("vehicle.vqn");
    CVQLT2Project stored;
    stored.SetSolverProjectPath(solver.c_str());
    // The base file does not exist on purpose. It is what makes the redo fail later, while the
    // solver file before it and the model file after it are there.
    stored.SetBasePrePostPath((folder / "missing.vqnrb").c_str());
    stored.SetModelPrePostPath(sample("vqmodel.vqnrb").c_str());
    stored.SetStatus(1060);
    const fs::path file = folder / "redo.vqlt";
    writeProjectFile(file, stored);
    ASSERT_NE(openThroughCommandLine(file), nullptr);
    // Kept to show by address that Cancel and No leave the same project object in the document;
    // status and file bytes alone would not reveal a fresh object with equal content.
    CVQLT2Project* before = project();
    const std::string bytes = readFile(file);

    driver.expectDialog(IDD_DLG_PROJECT).click(IDCANCEL);
    click(IDC_BUTTON_1000);
    EXPECT_EQ(project(), before);
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
    driver.expectBox(IDS_STEP1_REDO, IDNO);
    click(IDC_BUTTON_1000);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(project()->GetStatus(), 1060u);
    EXPECT_EQ(readFile(file), bytes);

    // The third press confirms the redo, so after Yes nothing leads back to the old project: the
    // failure box is followed by a project at status 0.
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
    driver.expectBox(IDS_STEP1_REDO, IDYES);
    driver.expectBox(IDS_STEP1_FAILED, IDOK);
    click(IDC_BUTTON_1000);
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->GetStatus(), 0u);
    EXPECT_EQ(view()->m_btnStep[0].GetFaceColour(), CDlgWizard::kFaceNext);
    // The loop stops before index 8, as the end button is enabled at any status.
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(view()->m_btnStep[i].IsWindowEnabled()) << 1000 + i;
    // The solver's copy was made first and remains. The missing base file then ends the copying,
    // so the model's copy is never made although its source exists.
    EXPECT_TRUE(fs::exists(folder / "[VQLT]vehicle.vqn"));
    EXPECT_FALSE(fs::exists(folder / "[VQLT]vqmodel.vqnrb")); // the copies stop at the first failure
}

TEST_F(MainWindowTest, TheButtonStateNeedsAButtonWindowAndAProject) {
    CColorButton loose;
    CDlgWizard::SetButtonState(0, 1000, &loose); // no window: nothing happens
    EXPECT_EQ(loose.GetFaceColour(), GetSysColor(COLOR_BTNFACE));
    ASSERT_NE(open(0), nullptr);
    // The pointer is set aside and put back at the end of the test, so that the document has its
    // project again when the fixture closes it.
    CVQLT2Project* kept = app.m_pDoc->m_pProject;
    app.m_pDoc->m_pProject = nullptr;
    // A colour that no status gives. The button is one that any status would paint as done, so a
    // refresh without a project would overwrite the colour.
    view()->m_btnStep[8].SetColour(0, 0x123456);
    view()->OnUpdate(nullptr, 0, nullptr); // no project: the buttons stay as they are
    EXPECT_EQ(view()->m_btnStep[8].GetFaceColour(), 0x123456u);
    // Even without a project the list is emptied, so no rows of the earlier one stay on view.
    view()->FillWorksheetList();
    EXPECT_EQ(view()->m_listWorksheet.GetItemCount(), 0);
    app.m_pDoc->m_pProject = kept;
}

TEST(VersionResource, ReadsTheBlockOfTheExecutableAndNothingFromAFileWithoutOne) {
    CVerRes own;
    EXPECT_FALSE(own.Load(vq::programPath().c_str())); // test programs carry no version block
    EXPECT_EQ(own.GetVersionText(), "");
    EXPECT_EQ(own.GetFileDescription(), "");
    CVerRes missing;
    EXPECT_FALSE(missing.Load("/nonexistent/file"));
    CVerRes program;
    ASSERT_TRUE(program.Load((std::string(VQ_BIN_DIR) + "/vqlt2").c_str()));
    EXPECT_EQ(program.GetVersionText(), "1.0.0 build(1)");
    EXPECT_EQ(program.GetFileDescription(), "VQLT2 Application");
    EXPECT_EQ(program.GetLegalCopyright(), "Copyright (C) 2027 Qorvath");
    // Queries the block does not answer.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSize((std::string(VQ_BIN_DIR) + "/vqlt2").c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo((std::string(VQ_BIN_DIR) + "/vqlt2").c_str(), 0, size, block.data()));
    LPVOID value = nullptr;
    UINT len = 0;
    // Strings are looked up by the exact language and code page key. The description exists, but
    // not under this key; the next query uses the right key with a name that the block does not
    // hold.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\0409FDE9\\FileDescription", &value, &len));
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\0411FDE9\\Comments", &value, &len));
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\0411FDE9\\ProductName", &value, &len));
    EXPECT_STREQ(static_cast<const char*>(value), "VQLT2");
    // The length counts the closing zero: five characters and one more.
    EXPECT_EQ(len, 6u);
}

TEST_F(MainWindowTest, TheAboutBoxShowsDescriptionVersionAndCopyright) {
    CAboutDlg dlg;
    // The box is pointed at the built application, because the test program itself has no version
    // block and would leave the texts empty.
    dlg.m_strVersionFile = (std::string(VQ_BIN_DIR) + "/vqlt2").c_str();
    driver.expectDialog(IDD_ABOUTBOX)
        .call([](CWnd& d) {
            CString text, copyright;
            d.GetDlgItemText(IDC_TEXT_1020, text);
            d.GetDlgItemText(IDC_TEXT_1021, copyright);
            EXPECT_EQ(text, "VQLT2 Application\r\nVersion. 1.0.0 build(1)");
            EXPECT_EQ(copyright, "Copyright (C) 2027 Qorvath");
            EXPECT_TRUE(vq::test::saveScreenshot(d, "vqlt2_about.png"));
        })
        .click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace

namespace {

// Step 3 with no correction pass yet: No at 5035 still opens the hub and reports success without a status
// change; Yes with nothing to copy the pass from fails the step. The trim removal without a step model fails.
TEST_F(MainWindowTest, StepThreeAndTheTrimRemovalReportThroughTheirButtons) {
    // Status 1020 makes button 1003 the next step. The first press leaves the status there, so the
    // second press starts from the same state and differs only in the answer to the question.
    ASSERT_NE(open(1020), nullptr);
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_STEP3_NEXT, IDNO);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDOK);
    driver.expectBox(IDS_STEP3_DONE, IDOK);
    click(IDC_BUTTON_1003);
    EXPECT_EQ(project()->GetStatus(), 1020u);

    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_STEP3_NEXT, IDYES);
    // No hub dialog is scripted for this press: after Yes the step fails before the hub would
    // open.
    driver.expectBox(IDS_STEP3_FAILED, IDOK);
    click(IDC_BUTTON_1003);
    EXPECT_EQ(project()->GetStatus(), 1020u);

    // Step 3 never raised the status, so it is set by hand; below 1030 button 1004 is disabled and
    // could not be pressed.
    setStatus(1030);
    driver.expectBox(IDS_TRIM_FAILED, IDOK);
    click(IDC_BUTTON_1004);
    EXPECT_EQ(project()->GetStatus(), 1030u);
}

} // namespace

namespace {

// Button 1004 on the last step model's pre/post project: the done text after OK, and on the same project
// the record with the first ticks again; Cancel reports failure and keeps the record.
class RemoveTrimButton : public MainWindowTest {};

TEST_F(RemoveTrimButton, ReportsItsResultAndShowsTheFirstTicksAgainOnTheSameProject) {
    ASSERT_NE(open(1030), nullptr);
    const fs::path model = sample("vqmodel.vqnrb");
    // The trim removal works on the pre/post project of the last step model, so one is added with
    // its path. Without it the button would end in the failure box, as in the test above.
    project()->GetAseaModelGroup()->AddModel()->SetVQNRBPath(model.c_str());
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM).checkRow(IDC_LIST_1010, 0).click(IDOK);
    driver.expectBox(IDS_TRIM_DONE, IDOK);
    click(IDC_BUTTON_1004);
    driver.verifyAllMet();
    // Success raises the status from 1030 to 1040, the value at which button 1004 counts as done.
    // It stays enabled, which makes the second press possible.
    EXPECT_EQ(project()->GetStatus(), 1040u);
    EXPECT_TRUE(fs::exists(folder / "vqmodel_VQ.vqnrb"));

    // Remembered to show by address that the cancelled second run does not replace the record of
    // the first.
    CVQLT2RemoveTrimGroup* kept = project()->GetRemoveTrimGroup();
    driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM)
        .call([](CWnd& w) {
            auto& dlg = dynamic_cast<CDlgSelectRemoveTrim&>(w);
            // Stops the lambda on an empty list, since there would be no row 0 whose tick could be
            // read. The script still goes on to Cancel.
            ASSERT_GT(dlg.m_listLayer.GetItemCount(), 0);
            EXPECT_TRUE(dlg.m_listLayer.GetCheck(0)) << "the ticks of the first press";
        })
        .click(IDCANCEL);
    driver.expectBox(IDS_TRIM_FAILED, IDOK);
    click(IDC_BUTTON_1004);
    driver.verifyAllMet();
    EXPECT_EQ(project()->GetRemoveTrimGroup(), kept);
    // The failure box reports the cancelled run only: the 1040 reached by the first press is not
    // taken back.
    EXPECT_EQ(project()->GetStatus(), 1040u);
}

} // namespace
