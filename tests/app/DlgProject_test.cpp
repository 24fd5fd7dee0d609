// The project-path dialog (editable and read-only) and the start-up dialog
// with its recent-file list.
#include "app/DlgProject.h"

#include "app/DlgProjectFile.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiDriver.h"
#include "platform/win32/Module.h"
#include "tests/app/AppFixture.h"
#include "tests/app/Screenshot.h"
#include "tests/support/FlakyFactory.h"

namespace {

using vq::test::AppFixture;
namespace fs = std::filesystem;

// GetWindowRect yields screen coordinates, so they are converted to the dialog's client area. Two
// results can then be compared even if the dialog itself has moved. The control must exist, as the
// pointer is used unchecked.
CRect childRect(CWnd& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(r);
    dlg.ScreenToClient(r);
    return r;
}

// Screen coordinates, unlike childRect, because the tests compare the dialog's own height and top
// left corner before and after a layout change.
CRect windowRect(CWnd& w) {
    CRect r;
    w.GetWindowRect(r);
    return r;
}

CString textOf(CWnd& w, int id) {
    CString t;
    w.GetDlgItemText(id, t);
    return t;
}

CString caption(CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return t;
}

bool enabled(CWnd& dlg, int id) {
    return dlg.GetDlgItem(id)->IsWindowEnabled();
}
bool visible(CWnd& dlg, int id) {
    return dlg.GetDlgItem(id)->IsWindowVisible();
}

class DlgProjectTest : public AppFixture {};

// The script is queued first and runs inside DoModal, so the lambdas may capture locals by
// reference: these outlive the call. The mode is toggled three times, normal to leak, back to
// normal, then to leak again, and OK is pressed in leak mode. This shows that the layout change
// can be undone and that the mode at OK decides what is stored.
TEST_F(DlgProjectTest, NormalModeNeedsThreeFilesAndTheLeakToggleMovesTheBottomRow) {
    fs::path solver = sample("vehicle.vqn"), base = sample("base.vqnrb"), model = sample("vqmodel.vqnrb");
    CVQLT2Project project;
    CDlgProject dlg(&project);
    dlg.m_bEditable = TRUE;
    CRect okBefore, windowBefore;
    driver.expectDialog(IDD_DLG_PROJECT)
        .call([&](CWnd& d) {
            EXPECT_FALSE(enabled(d, IDOK));
            EXPECT_EQ(caption(d), "VQﾓﾃﾞﾙ作成");
            // The normal layout is measured here because the controls exist only while the dialog
            // runs. The later steps compare against these two rectangles.
            okBefore = childRect(d, IDOK);
            windowBefore = windowRect(d);
        })
        .click(IDC_BUTTON_1000)
        .click(IDC_BUTTON_1001)
        .call([&](CWnd& d) { EXPECT_FALSE(enabled(d, IDOK)); })
        .click(IDC_BUTTON_1002)
        .call([&](CWnd& d) {
            EXPECT_TRUE(enabled(d, IDOK));
            EXPECT_EQ(textOf(d, IDC_EDIT_1030), solver.c_str());
            EXPECT_EQ(textOf(d, IDC_EDIT_1031), base.c_str());
            EXPECT_EQ(textOf(d, IDC_EDIT_1032), model.c_str());
            EXPECT_TRUE(vq::test::saveScreenshot(d, "vqlt2_project_normal.png"));
        })
        .click(IDC_BUTTON_1004)
        .call([&](CWnd& d) {
            // The title names the current mode while the toggle button names the mode it would
            // switch to, so the two texts swap on each click.
            EXPECT_EQ(caption(d), "Leak VQ化");
            EXPECT_EQ(textOf(d, IDC_BUTTON_1004), "通常VQ化");
            // The casts give the braced list one element type, which the range-based for needs in
            // order to deduce it.
            for (int id : {int(IDC_BUTTON_1002), int(IDC_TEXT_1022), int(IDC_EDIT_1032)})
                EXPECT_FALSE(visible(d, id)) << id;
            // Hiding the model project's row lifts the bottom buttons by 50 and shortens the
            // window by the same 50. An OK button at top 300, for example, would go to 250. The
            // unchanged top left corner shows that the window shrinks from its lower edge.
            EXPECT_EQ(childRect(d, IDOK).top, okBefore.top - 50);
            EXPECT_EQ(childRect(d, IDCANCEL).top, okBefore.top - 50);
            EXPECT_EQ(windowRect(d).Height(), windowBefore.Height() - 50);
            EXPECT_EQ(windowRect(d).TopLeft(), windowBefore.TopLeft());
            EXPECT_TRUE(vq::test::saveScreenshot(d, "vqlt2_project_leak.png"));
        })
        .click(IDC_BUTTON_1004)
        .call([&](CWnd& d) {
            EXPECT_EQ(caption(d), "VQﾓﾃﾞﾙ作成");
            EXPECT_EQ(textOf(d, IDC_BUTTON_1004), "Leak VQ化");
            EXPECT_TRUE(visible(d, IDC_EDIT_1032));
            // The path chosen before the toggle is still in its field: leak mode hides the model
            // project but does not clear it.
            EXPECT_EQ(textOf(d, IDC_EDIT_1032), model.c_str());
            EXPECT_EQ(childRect(d, IDOK), okBefore);
            EXPECT_EQ(windowRect(d).Height(), windowBefore.Height());
        })
        .click(IDC_BUTTON_1004)
        .click(IDOK);
    // The answers are used in the order of the clicks on buttons 1000, 1001 and 1002. Swapping two
    // of them would put a path into the wrong field.
    driver.expectFileDialog({solver.string()});
    driver.expectFileDialog({base.string()});
    driver.expectFileDialog({model.string()});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(project.GetSolverProjectPath(FALSE), solver.c_str());
    EXPECT_EQ(project.GetBasePrePostPath(FALSE), base.c_str());
    EXPECT_EQ(project.GetModelPrePostPath(FALSE), ""); // leak mode stores no model project
    // Nobody picked a workbook in the dialog; OK itself stores the one in the program folder.
    EXPECT_EQ(project.GetExcelInputPath(FALSE), (vq::programFolder() + "/VQLT2_Result.xls").c_str());
    EXPECT_EQ(project.GetLeakMode(), 1);
}

// The mode already stored in the project selects the layout, with no click on the toggle. Two
// files are enough to enable OK here, whereas the normal mode still refuses after two. Cancel then
// drops both chosen paths and leaves the stored mode at 1.
TEST_F(DlgProjectTest, LeakModeNeedsOnlySolverAndBaseAndCancelStoresNothing) {
    fs::path solver = sample("vehicle.vqn"), base = sample("base.vqnrb");
    CVQLT2Project project;
    project.SetLeakMode(1);
    CDlgProject dlg(&project);
    dlg.m_bEditable = TRUE;
    driver.expectDialog(IDD_DLG_PROJECT)
        .call([&](CWnd& d) {
            EXPECT_EQ(caption(d), "Leak VQ化"); // the leak layout from the start
            EXPECT_FALSE(visible(d, IDC_EDIT_1032));
        })
        .click(IDC_BUTTON_1000)
        .click(IDC_BUTTON_1001)
        .call([&](CWnd& d) { EXPECT_TRUE(enabled(d, IDOK)); })
        .click(IDCANCEL);
    driver.expectFileDialog({solver.string()});
    driver.expectFileDialog({base.string()});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(project.GetSolverProjectPath(FALSE), "");
    EXPECT_EQ(project.GetLeakMode(), 1);
}

// Read-only, the dialog offers only OK, which is always available and changes nothing.
TEST_F(DlgProjectTest, ReadOnlyOffersOnlyOkEvenWithEmptyPaths) {
    // A project without paths is the hard case: in editable mode it would keep OK disabled. With
    // Cancel disabled, no system menu and Escape ignored, a disabled OK would leave no way out of
    // the dialog.
    CVQLT2Project project;
    CDlgProject dlg(&project);
    dlg.m_bEditable = FALSE;
    driver.expectDialog(IDD_DLG_PROJECT)
        .call([&](CWnd& d) {
            for (int id : {int(IDC_BUTTON_1000), int(IDC_BUTTON_1001), int(IDC_BUTTON_1002),
                           int(IDC_BUTTON_1004), int(IDCANCEL)})
                EXPECT_FALSE(enabled(d, id)) << id;
            EXPECT_TRUE(enabled(d, IDOK));
            EXPECT_EQ(d.GetStyle() & WS_SYSMENU, 0u);
        })
        .key(VK_ESCAPE)
        .call([&](CWnd& d) { EXPECT_FALSE(static_cast<CDialog&>(d).endRequested()); })
        .click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // OK in editable mode fills in the workbook path, so an empty path here shows that read-only
    // OK skips storing altogether.
    EXPECT_EQ(project.GetExcelInputPath(FALSE), "");
    EXPECT_EQ(project.GetLeakMode(), 0);
}

// An opened document shows its files read-only; a solver project that moved is found beside the document.
TEST_F(DlgProjectTest, AnOpenedDocumentShowsAMovedFileAtItsPlaceBesideTheDocument) {
    // Only the solver project is copied beside the document. The base project is missing in both
    // places, so its field must show the stored path unchanged.
    fs::path beside = sample("vehicle.vqn");
    CVQLT2Project stored;
    stored.SetSolverProjectPath("/gone/elsewhere/vehicle.vqn");
    stored.SetBasePrePostPath("/gone/elsewhere/base.vqnrb");
    stored.SetStatus(1000);
    fs::path doc = folder / "moved.vqlt";
    writeProjectFile(doc, stored);
    // openThroughCommandLine is not used because it queues its own dialog script, which just
    // presses OK, and this test has to look at the fields first.
    setArgs({doc.string()});
    driver.expectDialog(IDD_DLG_PROJECT)
        .call([&](CWnd& d) {
            EXPECT_EQ(textOf(d, IDC_EDIT_1030), beside.c_str());
            EXPECT_EQ(textOf(d, IDC_EDIT_1031), "/gone/elsewhere/base.vqnrb");
            EXPECT_TRUE(vq::test::saveScreenshot(d, "vqlt2_project_readonly.png"));
        })
        .click(IDOK);
    EXPECT_TRUE(app.InitInstance());
}

// The base fixture leaves the command line without arguments, so InitInstance brings up the
// start-up dialog instead of opening a document.
class StartupDialogTest : public AppFixture {
protected:
    // SetRegistryKey comes first because it selects the store that the profile calls write to.
    // Entry names count from 1, so paths[0] becomes File1. Call this before InitInstance, during
    // which the dialog shows the list.
    void setRecentFiles(const std::vector<std::string>& paths) {
        app.SetRegistryKey("Qorvath");
        for (size_t i = 0; i < paths.size(); ++i)
            app.WriteProfileString("Recent File List", ("File" + std::to_string(i + 1)).c_str(),
                                   paths[i].c_str());
    }
    static int rows(CWnd& d) { return static_cast<CListCtrl*>(d.GetDlgItem(IDC_LIST_1010))->GetItemCount(); }
    static CString cell(CWnd& d, int row, int column) {
        return static_cast<CListCtrl*>(d.GetDlgItem(IDC_LIST_1010))->GetItemText(row, column);
    }
};

TEST_F(StartupDialogTest, WithoutRecentFilesTheRecentButtonWaitsForTheListAndThenDoesNothing) {
    driver.expectDialog(IDD_DLG_PROJECT_FILE)
        .call([&](CWnd& d) {
            // The button depends on the list having the focus, not on it having rows. Once enabled
            // it can therefore be pressed with nothing to open, and neither that click nor Enter
            // may end the dialog.
            EXPECT_EQ(rows(d), 0);
            EXPECT_FALSE(enabled(d, ID_FILE_MRU_FILE1));
        })
        .focus(IDC_LIST_1010)
        .call([](CWnd&) { vq::test::settle(); }) // activation reaches the window through the event loop
        .call([&](CWnd& d) { EXPECT_TRUE(enabled(d, ID_FILE_MRU_FILE1)); })
        .click(ID_FILE_MRU_FILE1)
        .key(VK_RETURN)
        .call([&](CWnd& d) { EXPECT_FALSE(static_cast<CDialog&>(d).endRequested()); })
        .closeBox();
    // Closing the start-up dialog without a document makes InitInstance return false, and no main
    // window is left behind.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(StartupDialogTest, ARecentFileShowsNameAndFolderAndOneThatIsGoneLeavesTheList) {
    // This path lies in the test folder but no file is created there, so opening it must fail.
    const std::string gone = (folder / "gone.vqlt").string();
    setRecentFiles({gone, "/home/u/p/a.vqlt"});
    CString openFailed;
    // The expected message is built from the same resource text with the path filled in, so the
    // test does not repeat the wording.
    AfxFormatString1(openFailed, AFX_IDP_FAILED_TO_OPEN_DOC, gone.c_str());
    driver.expectDialog(IDD_DLG_PROJECT_FILE)
        .call([&](CWnd& d) {
            ASSERT_EQ(rows(d), 2);
            // The path is split for display: "/home/u/p/a.vqlt" gives "a" without its extension
            // and the folder with its trailing slash.
            EXPECT_EQ(cell(d, 1, 0), "a");
            EXPECT_EQ(cell(d, 1, 1), "/home/u/p/");
            EXPECT_EQ(cell(d, 0, 0), "gone");
            EXPECT_TRUE(vq::test::saveScreenshot(d, "vqlt2_startup.png"));
        })
        .selectRow(IDC_LIST_1010, 0)
        .focus(IDC_LIST_1010)
        .call([](CWnd&) { vq::test::settle(); }) // activation reaches the window through the event loop
        .click(ID_FILE_MRU_FILE1)
        .call([&](CWnd& d) {
            // The failed entry was row 0, so the surviving file moves up from row 1 to row 0. The
            // dialog is still open and has to be closed by the script.
            ASSERT_EQ(rows(d), 1);
            EXPECT_EQ(cell(d, 0, 0), "a");
        })
        .closeBox();
    driver.expectBoxText(openFailed.str(), IDOK);
    EXPECT_FALSE(app.InitInstance());
}

// Each row keeps its place in the recent-file list, so an empty entry before it cannot shift it.
TEST_F(StartupDialogTest, ADoubleClickOpensTheRowsOwnEntryAndEndsTheDialog) {
    fs::path doc = projectFile("second.vqlt", 1000);
    // File1 is empty and File2 holds the document, so the single visible row 0 belongs to the
    // second entry. Taking the row number as the entry number would pick the empty one.
    setRecentFiles({"", doc.string()});
    driver.expectDialog(IDD_DLG_PROJECT_FILE)
        .call([&](CWnd& d) { EXPECT_EQ(rows(d), 1); })
        .doubleClickRow(IDC_LIST_1010, 0);
    // Opening the document brings up its read-only path dialog, which needs an OK before
    // InitInstance can finish.
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
    EXPECT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pDoc, nullptr);
    EXPECT_EQ(app.m_pDoc->GetPathName(), doc.c_str());
    EXPECT_NE(frame(), nullptr);
}

// A pre/post tool that cannot start is reported from the dialog's start; the dialog stays for the engineer.
TEST_F(StartupDialogTest, AVersionCheckThatCannotStartAPartnerLeavesTheDialogUp) {
    vqtest::FlakyFactory prePost(100, nullptr, "VQNRB2.Application");
    driver.expectBox(IDS_VQNRB_START_FAILED, IDOK);
    driver.expectDialog(IDD_DLG_PROJECT_FILE)
        .call([](CWnd& d) {
            EXPECT_TRUE(d.IsWindowVisible());
            // The failed start must not leave a wait cursor behind, as the engineer goes on
            // working in this dialog.
            EXPECT_EQ(vq::waitCursorCount(), 0);
        })
        .closeBox();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(vq::runningCompanionProcesses().empty());
}

TEST_F(StartupDialogTest, TheVersionButtonShowsTheAboutBox) {
    driver.expectDialog(IDD_DLG_PROJECT_FILE).click(IDC_BUTTON_1000).closeBox();
    // The about box opens on top of the start-up dialog and is answered first; the close box of
    // the start-up dialog follows.
    driver.expectDialog(IDD_ABOUTBOX).click(IDOK);
    EXPECT_FALSE(app.InitInstance());
}

} // namespace
