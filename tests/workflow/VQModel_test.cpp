// The VQ model conversion on the stand-ins: worksheet records refreshed by
// part name, the file dialog, the two-list dialog and question 5047 deciding
// whether the base worksheets are re-imported into the step's solver project,
// the build of the last step, and leak mode's "LEAK" row.
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "companions/solver/SolverCounters.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2VQModel.h"

using namespace vqtest;

namespace {

// Works on a group of two step models, where step 1 is the last and owns s1.vqn. Its rows in the
// input sheet start at 48 + 3 * 1 = 51: solver file, pre/post file and, at 53, the VQ model file
// that these tests look at.
class VQModel : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useCorrectionStep();
    }
    fs::path solver() const { return docs / "s1.vqn"; }
    CVQLT2AseaModel* last() const { return group()->GetModel(1); }
};

// X and Z carry the same part name with different flags, so record 0 tells which of them wins: X,
// the earlier one. Y matches no present part and its tick is lost; W passes its tick on to record
// 2 although it stood at index 3, which shows that position plays no part.
TEST_F(VQModel, ReloadedRecordsKeepTheFlagOfTheFirstOldRecordWithTheSamePartName) {
    CQoArray<tagVQNRBWorksheet> records;
    records.Add(tagVQNRBWorksheet{"X", project()->m_arrBaseWorksheet[0].m_strPartName, 1});
    records.Add(tagVQNRBWorksheet{"Y", "renamed since", 1});
    records.Add(tagVQNRBWorksheet{"Z", project()->m_arrBaseWorksheet[0].m_strPartName, 0});
    records.Add(tagVQNRBWorksheet{"W", project()->m_arrBaseWorksheet[2].m_strPartName, 1});
    CVQLT2VQModel(project()).ReloadWorksheetRecords(project()->GetBasePrePostPath(TRUE), records);
    // The old list is replaced, not added to: its four entries serve only as the source of the
    // flags.
    ASSERT_EQ(records.GetSize(), project()->m_arrBaseWorksheet.GetSize());
    EXPECT_EQ(records[0].m_strPartNo, project()->m_arrBaseWorksheet[0].m_strPartNo)
        << "part numbers come anew";
    EXPECT_EQ(records[0].m_nCheck, 1);
    EXPECT_EQ(records[1].m_nCheck, 0);
    EXPECT_EQ(records[2].m_nCheck, 1);
    EXPECT_EQ(records[3].m_nCheck, 0);
}

// The cancelled dialog must leave the records, the path, the sheet and the solver file as they
// were.
TEST_F(VQModel, BelowTwoStepModelsOrWithTheFileDialogCancelledNothingChanges) {
    const std::string own = readFile(solver());
    driver.expectFileDialogCancel();
    EXPECT_FALSE(CVQLT2VQModel(project()).Convert());
    driver.verifyAllMet();
    EXPECT_EQ(last()->m_arrBaseWorksheet.GetSize(), 0);
    EXPECT_EQ(last()->GetVQModelPath(), "");
    EXPECT_EQ(cell(53, 3), "");
    EXPECT_EQ(readFile(solver()), own);
    // Leaves the initial model alone in the group. No dialog is scripted for the two calls that
    // follow, since both are expected to refuse before they ask anything.
    group()->DeleteChild(1);
    EXPECT_FALSE(CVQLT2VQModel(project()).Convert());
    EXPECT_FALSE(CVQLT2VQModel(project()).ConvertLeak());
}

// The answer No comes late: by then the chosen path, the ticks and row 53 are already stored, and
// they stay. What it prevents is the change to the solver project.
TEST_F(VQModel, NoBaseWorksheetTickedAsksAndNoStopsWithTheSolverProjectUntouched) {
    const std::string own = readFile(solver());
    driver.expectFileDialog({(docs / "s1_VQ.vqnrb").string()});
    // List 1011 holds the model worksheets and list 1010 the base worksheets; ticking the former
    // alone is what brings up the question.
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2).checkRow(IDC_LIST_1011, 0).click(IDOK);
    driver.expectBox(IDS_NO_BASE_WORKSHEET, IDNO);
    EXPECT_FALSE(CVQLT2VQModel(project()).Convert());
    driver.verifyAllMet();
    EXPECT_EQ(readFile(solver()), own);
    EXPECT_EQ(last()->GetVQModelPath().str(), (docs / "s1_VQ.vqnrb").string());
    EXPECT_EQ(last()->m_arrModelWorksheet[0].m_nCheck, 1);
    EXPECT_EQ(savedCell(53, 3), "s1_VQ.vqnrb") << "the row stays written";
}

// Converts twice with the same VQ model file, first without and then with a ticked base worksheet,
// and compares the two tables.
TEST_F(VQModel, YesBuildsOnTheUnchangedReferenceAndATickedBaseWorksheetIsReimportedAndSaved) {
    const std::string own = readFile(solver());
    driver.expectFileDialog({(docs / "s1_VQ.vqnrb").string()});
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2).checkRow(IDC_LIST_1011, 0).click(IDOK);
    driver.expectBox(IDS_NO_BASE_WORKSHEET, IDYES);
    ASSERT_TRUE(CVQLT2VQModel(project()).Convert());
    EXPECT_EQ(readFile(solver()), own) << "nothing to re-import: the step's file is not saved";
    EXPECT_TRUE(fs::exists(docs / "s1_VQ.vqn"));
    // Step 1 writes its levels to column 13 + 1 and its graph title to row 20 * 1 + 5.
    EXPECT_EQ(cell(5, 14, "VQLT_DATA"), "VQN1");
    EXPECT_EQ(cell(25, 2, "VQLT_GRAPH"), "Step1");
    // A copy, because the second Convert fills the same table again.
    const std::vector<double> first = last()->m_deltaSpl[0];

    // Reset here so that the count below covers the second Convert alone.
    vq::solver::resetSolverCounters();
    driver.expectFileDialog({(docs / "s1_VQ.vqnrb").string()});
    // The records come again from step 0, so the model worksheet is ticked again.
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2)
        .checkRow(IDC_LIST_1010, 0)
        .checkRow(IDC_LIST_1011, 0)
        .click(IDOK);
    ASSERT_TRUE(CVQLT2VQModel(project()).Convert());
    driver.verifyAllMet();
    EXPECT_EQ(vq::solver::solverCounters().saves, 1u);
    EXPECT_EQ(last()->m_arrBaseWorksheet[0].m_nCheck, 1);
    EXPECT_EQ(last()->m_deltaSpl[0], first) << "re-importing the same base worksheet changes nothing";
}

// No file dialog is scripted, as leak mode has no VQ model file to choose; the text "LEAK" takes
// the place of both the name in column 3 and the path in column 6. Cancelling the worksheet dialog
// stops the conversion but does not take back the row or the reloaded records.
TEST_F(VQModel, LeakModeWritesLeakInTheVQModelRowAndAsksForBaseWorksheetsOnly) {
    project()->SetLeakMode(1);
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET)
        .call([](CWnd& dlg) {
            CString text;
            dlg.GetDlgItemText(IDC_TEXT_1020, text);
            CString expected;
            expected.LoadString(IDS_LOAD_TO_BASE_MODEL);
            EXPECT_EQ(text, expected);
            EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing ticked is allowed here";
        })
        .click(IDCANCEL);
    EXPECT_FALSE(CVQLT2VQModel(project()).ConvertLeak());
    driver.verifyAllMet();
    EXPECT_EQ(last()->m_arrBaseWorksheet.GetSize(), project()->m_arrBaseWorksheet.GetSize());
    EXPECT_EQ(savedCell(53, 3), "LEAK");
    EXPECT_EQ(savedCell(53, 6), "LEAK");
}

} // namespace
