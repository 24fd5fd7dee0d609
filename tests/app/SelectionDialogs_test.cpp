// The selection dialogs through the scripted driver: the worksheet lists and
// their OK rule, the step number, the input-power source under its anchor
// with its three sources, the check list of input powers, and the drive
// fix-up of a multiple selection. Each writes its screenshot.
#include <QColor>
#include <QImage>
#include <QWidget>

#include "app/DlgGetIPFile.h"
#include "app/DlgSelectInputPower.h"
#include "app/DlgSelectStepNo.h"
#include "app/DlgSelectWorksheet.h"
#include "app/MultiFileDialog.h"
#include "bridges/VQNWrapper.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "tests/app/AppFixture.h"
#include "tests/app/Screenshot.h"
#include "workflow/VQLT2AseaModel.h"

namespace {

using vq::test::AppFixture;
namespace fs = std::filesystem;

// Copies the names in list order, so a test can compare content and order in one step. GetNext
// returns the entry at pos and moves pos on; pos becomes null after the tail, and an empty list
// gives an empty vector.
std::vector<std::string> entries(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).str());
    return out;
}

// The result of GetDlgItem is used unchecked, so this suits only a dialog that has an OK button.
bool okEnabled(CWnd& dlg) {
    return dlg.GetDlgItem(IDOK)->IsWindowEnabled();
}

// The tick of each row from top to bottom. The cast is unchecked: the id passed must belong to a
// list control of this dialog.
std::vector<bool> ticks(CWnd& dlg, int list) {
    auto* l = static_cast<CListCtrl*>(dlg.GetDlgItem(list));
    std::vector<bool> out;
    for (int i = 0; i < l->GetItemCount(); ++i)
        out.push_back(l->GetCheck(i) != FALSE);
    return out;
}

// The flags as stored in the project's records, in array order. The tests set them against
// ticks(), which reads what the open dialog shows.
std::vector<int> flags(const CQoArray<tagVQNRBWorksheet>& records) {
    std::vector<int> out;
    for (int i = 0; i < records.GetSize(); ++i)
        out.push_back(records[i].m_nCheck);
    return out;
}

// The same for the plain flags of the input powers, which run parallel to the names in
// m_listInputPower.
std::vector<int> flags(const CQoArray<int>& selected) {
    std::vector<int> out;
    for (int i = 0; i < selected.GetSize(); ++i)
        out.push_back(selected[i]);
    return out;
}

// Gives the tests one model with two unticked model records and one ticked base record. Many
// expectations below depend on these starting flags, so a change here changes what the tests
// prove.
class SelectionDialogs : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // half-built project.
        ASSERT_TRUE(AfxOleInit());
        CVQLT2AseaModel* model = project.GetAseaModelGroup()->AddModel();
        model->m_arrModelWorksheet.Add(tagVQNRBWorksheet{"Q-1", "ダッシュインシュレータ", 0});
        model->m_arrModelWorksheet.Add(tagVQNRBWorksheet{"Q-2", "フロアカーペット", 0});
        model->m_arrBaseWorksheet.Add(tagVQNRBWorksheet{"P-1", "ダッシュ", 1});
    }
    CVQLT2AseaModel* model() { return project.GetAseaModelGroup()->GetModel(0); }

    CVQLT2Project project;
};

TEST_F(SelectionDialogs, OkNeedsATickedModelWorksheetAndCancelKeepsTheFlags) {
    // The script is queued before DoModal, which returns only when the dialog has ended. It goes
    // through the OK rule: no tick, off; row 0 ticked, on; row 0 cleared, off. Then the select-all
    // box ticks both rows and clears them again, and OK is off once more.
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET)
        .call([](CWnd& d) {
            EXPECT_FALSE(okEnabled(d));
            EXPECT_TRUE(vq::test::saveScreenshot(d, "app_select_worksheet.png"));
        })
        .checkRow(IDC_LIST_1010, 0)
        .call([](CWnd& d) { EXPECT_TRUE(okEnabled(d)); })
        .checkRow(IDC_LIST_1010, 0, false)
        .call([](CWnd& d) { EXPECT_FALSE(okEnabled(d)); })
        .check(IDC_CHECK_1040)
        .call([](CWnd& d) {
            EXPECT_EQ(ticks(d, IDC_LIST_1010), (std::vector<bool>{true, true}));
        })
        .check(IDC_CHECK_1040, false)
        .call([](CWnd& d) {
            EXPECT_EQ(ticks(d, IDC_LIST_1010), (std::vector<bool>{false, false}));
            EXPECT_FALSE(okEnabled(d));
        })
        .checkRow(IDC_LIST_1010, 1)
        .click(IDCANCEL);
    // Row 1 was ticked when Cancel was pressed. Flags still at {0, 0} show that a tick reaches the
    // records with OK and not at the moment of the click; the run below repeats the tick with OK
    // and gets {0, 1}.
    CDlgSelectWorksheet cancelled(&project);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(flags(model()->m_arrModelWorksheet), (std::vector<int>{0, 0}));

    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).checkRow(IDC_LIST_1010, 1).click(IDOK);
    CDlgSelectWorksheet dlg(&project);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(flags(model()->m_arrModelWorksheet), (std::vector<int>{0, 1}));
}

TEST_F(SelectionDialogs, WithTheBaseModelFlagTheBaseRecordsAreShownAndOkNeedsNoTick) {
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET)
        .call([](CWnd& d) {
            CString text, expected;
            d.GetDlgItemText(IDC_TEXT_1020, text);
            expected.LoadString(IDS_LOAD_TO_BASE_MODEL);
            EXPECT_EQ(text, expected);
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_LIST_1010));
            // The exact text tells the two lists apart: the first model record's name begins with
            // the same word but goes on, so a dialog filled from the model records would fail
            // here.
            EXPECT_EQ(list->GetItemText(0, 1), "ダッシュ");
            EXPECT_EQ(list->GetColumnWidth(0), 100);
            EXPECT_EQ(list->GetColumnWidth(1), 200);
        })
        .checkRow(IDC_LIST_1010, 0, false)
        .call([](CWnd& d) { EXPECT_TRUE(okEnabled(d)); })
        .click(IDOK);
    CDlgSelectWorksheet dlg(&project);
    // Has to be set before DoModal, since the script checks the caption and the rows while that
    // call runs.
    dlg.m_nBaseModel = 1;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(flags(model()->m_arrBaseWorksheet), std::vector<int>{0});
}

TEST_F(SelectionDialogs, TheTwoListDialogLetsOnlyTheModelListDecideOk) {
    // Here list 1010 holds the base records: clearing its row 0 turns the base flag from 1 to 0.
    // Box 1041 ticks both model records, and OK becomes available although no base record is
    // ticked any more.
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2)
        .checkRow(IDC_LIST_1010, 0, false)
        .call([](CWnd& d) {
            EXPECT_FALSE(okEnabled(d));
            EXPECT_TRUE(vq::test::saveScreenshot(d, "app_select_worksheet2.png"));
        })
        .check(IDC_CHECK_1041)
        .call([](CWnd& d) { EXPECT_TRUE(okEnabled(d)); })
        .click(IDOK);
    CDlgSelectWorksheet2 dlg(&project);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(flags(model()->m_arrBaseWorksheet), std::vector<int>{0});
    EXPECT_EQ(flags(model()->m_arrModelWorksheet), (std::vector<int>{1, 1}));
}

TEST_F(SelectionDialogs, TheStepNumberDialogOffersEveryStepAndPreselectsTheOneAfterZero) {
    driver.expectDialog(IDD_DLG_SELECT_STEP_NO)
        .call([](CWnd& d) {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_COMBO_1016));
            // An ASSERT inside a lambda leaves only the lambda. The script still goes on to click
            // OK, so the dialog does not stay open after a failure here.
            ASSERT_EQ(combo->GetCount(), 3);
            CString text;
            combo->GetLBText(2, text);
            EXPECT_EQ(text, "2");
            EXPECT_EQ(combo->GetCurSel(), 1);
            EXPECT_TRUE(vq::test::saveScreenshot(d, "app_select_step_no.png"));
        })
        .click(IDOK);
    CDlgSelectStepNo dlg;
    // With a count of 3 the last entry, index 2, reads "2", and index 1 is preselected. OK without
    // touching the list therefore returns the text "1".
    dlg.m_nStepCount = 3;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strStepNo, "1");
}

TEST_F(SelectionDialogs, TextFilesAreAppendedAllSelectedAndTheDialogSitsBelowItsAnchor) {
    CWnd anchor;
    // The anchor's top is 200 and its height 30, so its lower edge is at 230. The script expects
    // the dialog's top at 230 and its left side at the anchor's 100.
    ASSERT_TRUE(anchor.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 200, 200, 30, nullptr, nullptr));
    driver.expectDialog(IDD_DLG_GET_IP_FILE)
        .call([](CWnd& d) {
            CRect r;
            d.GetWindowRect(r);
            EXPECT_EQ(r.left, 100);
            EXPECT_EQ(r.top, 230);
            auto* close = static_cast<CColorButton*>(d.GetDlgItem(IDCANCEL));
            EXPECT_EQ(close->GetFaceColour(), CDlgWizard::kFaceNext);
            EXPECT_EQ(static_cast<CColorButton*>(d.GetDlgItem(IDC_BUTTON_1000))->GetFaceColour(),
                      CDlgWizard::kFaceNotReached);
            // Samples the middle of the window, 4 pixels above its lower edge. QColor takes red,
            // green, blue, whereas a COLORREF keeps red in its lowest byte; as a COLORREF this
            // colour would be 0xFFCC99.
            QImage image = d.widget()->grab().toImage();
            EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), QColor(0x99, 0xCC, 0xFF))
                << "the wizard's background brush";
            EXPECT_TRUE(vq::test::saveScreenshot(d, "app_get_ip_file.png"));
        })
        .click(IDC_BUTTON_1001);
    // Button 1001 opens this file dialog from inside the dialog scripted above. The script has no
    // click on OK: choosing files is what ends the outer dialog with IDOK.
    driver.expectFileDialog({"/m/a.txt", "/m/b.txt"});
    CDlgGetIPFile first(&project);
    first.SetAnchorWnd(&anchor);
    EXPECT_EQ(first.DoModal(), IDOK);

    driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1001);
    driver.expectFileDialog({"/m/c.txt", "/m/d.txt"});
    // A second dialog object on the same project. The names of the first run have to survive it: a
    // and b stay in front, c and d follow, and the flags grow to four ones.
    CDlgGetIPFile second(&project);
    EXPECT_EQ(second.DoModal(), IDOK);
    driver.verifyAllMet();
    EXPECT_EQ(entries(project.m_listInputPower),
              (std::vector<std::string>{"/m/a.txt", "/m/b.txt", "/m/c.txt", "/m/d.txt"}));
    EXPECT_EQ(flags(project.m_arrInputPowerSelect), (std::vector<int>{1, 1, 1, 1}));
    anchor.DestroyWindow();
}

TEST_F(SelectionDialogs, ManualEntryAsksAndOnOkChangesNothing) {
    project.m_listInputPower.AddTail("kept");
    project.m_arrInputPowerSelect.Add(1);
    // The button is pressed twice because the first message box is answered with Cancel, which
    // leaves the dialog open. The second is answered with OK and ends the dialog with IDOK.
    driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1002).click(IDC_BUTTON_1002);
    driver.expectBox(IDS_MANUAL_INPUT_POWER, IDCANCEL);
    driver.expectBox(IDS_MANUAL_INPUT_POWER, IDOK);
    CDlgGetIPFile dlg(&project);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The entry put in beforehand makes a cleared list or a doubled name show up, which an empty
    // project would not do.
    EXPECT_EQ(entries(project.m_listInputPower), std::vector<std::string>{"kept"});
    EXPECT_EQ(flags(project.m_arrInputPowerSelect), std::vector<int>{1});
}

TEST_F(SelectionDialogs, TheSolverSourceListsItsInputPowersAndTicksOrACancelLeavesOneZeroFlagPerName) {
    // A solver project that carries three input powers.
    fs::path vqn = sample("vehicle.vqn");
    {
        // The imports go into the solver's open project. Save has to come before TerminateVQN, so
        // that the dialog, which later opens the file again by its path, finds the three input
        // powers.
        CVQNWrapper* solver = app.GetVQNWrapper(vqn.c_str(), 0, FALSE);
        for (const char* f : {"engine.txt", "road.txt", "exterior.txt"})
            EXPECT_NE(solver->ImportInputPowerFile(sample(f).c_str(), 0, FALSE), "");
        ASSERT_TRUE(solver->Save());
        app.TerminateVQN();
    }
    driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1000);
    driver.expectFileDialog({vqn.string()});
    driver.expectDialog(IDD_DLG_SELECT_INPUT_POWER)
        .call([](CWnd& d) { EXPECT_TRUE(vq::test::saveScreenshot(d, "app_select_input_power.png")); })
        .checkRow(IDC_LIST_1010, 0)
        .checkRow(IDC_LIST_1010, 1)
        .click(IDOK);
    CDlgGetIPFile dlg(&project);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // All three names enter the project, in the order of the import, and not just the ticked ones.
    // The choice is kept in the flags: rows 0 and 1 ticked, row 2 not, gives {1, 1, 0}.
    EXPECT_EQ(entries(project.m_listInputPower), (std::vector<std::string>{"engine", "road", "exterior"}));
    EXPECT_EQ(flags(project.m_arrInputPowerSelect), (std::vector<int>{1, 1, 0}));

    CString failed;
    failed.Format(IDS_IP_FROM_SOLVER_FAILED, vqn.c_str());
    // The second click is for the time after the failure. Button 1000 leads to the file dialog,
    // then to the check list, where Cancel is pressed, then to the failure box; control comes back
    // to this dialog, still open, and IDCANCEL closes it.
    driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1000).click(IDCANCEL);
    driver.expectFileDialog({vqn.string()});
    driver.expectDialog(IDD_DLG_SELECT_INPUT_POWER).check(IDC_CHECK_1040).click(IDCANCEL);
    driver.expectBoxText(failed.str(), IDOK);
    CDlgGetIPFile again(&project);
    EXPECT_EQ(again.DoModal(), IDCANCEL) << "the dialog stayed open for another choice";
    driver.verifyAllMet();
    // Cancel does not bring back the earlier {1, 1, 0}, nor does it keep the ticks made by the
    // select-all box: each of the three names is left with a zero flag.
    EXPECT_EQ(flags(project.m_arrInputPowerSelect), (std::vector<int>{0, 0, 0}));
}

TEST(MultiFileDialog, TheSeparatorDoubledAfterADriveBecomesOne) {
    EXPECT_EQ(vq::fixDriveRootPath("C://x.txt"), "C:/x.txt");
    EXPECT_EQ(vq::fixDriveRootPath("C://"), "C://") << "no longer than 4 characters";
    EXPECT_EQ(vq::fixDriveRootPath("/m//x.txt"), "/m//x.txt");
    EXPECT_EQ(vq::fixDriveRootPath("/m/x.txt"), "/m/x.txt");
}

} // namespace
