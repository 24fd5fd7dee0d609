// The runner's steps 2, 4 and 5 around the step models: the redo question
// of step 2 and the fresh step model 0 it makes, and the status left alone
// by a failed or cancelled step.
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2ProjectManager.h"

using namespace vqtest;

namespace {

// Every test starts from one base worksheet, one leak, status 1030 and two step models, so lost
// models or a changed status show in the counts. The driver is told its answers first, then the
// step runs, and the assertions read the same project and group the step worked on.
class StepRunner : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        project()->m_arrBaseWorksheet.Add(tagVQNRBWorksheet{"P-1", "Dash", 1});
        project()->m_arrLeak.Add(tagVQNRBLeak{"Dash", "L1", "A", "B"});
        project()->SetStatus(1030);
        // The path differs from the working copy's, so a model that was kept cannot pass for a
        // fresh one.
        for (int i = 0; i < 2; ++i)
            group()->AddModel()->SetVQNPath("old.vqn");
    }
};

TEST_F(StepRunner, NoAtTheRedoQuestionKeepsEveryStepModel) {
    driver.expectBox(IDS_STEP2_REDO, IDNO);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateInitialModel());
    EXPECT_EQ(group()->GetCount(), 2);
    EXPECT_EQ(project()->GetStatus(), 1030u);
}

TEST_F(StepRunner, YesStartsAgainFromAStepModelZeroOfTheWorkingCopiesAndACancelKeepsTheStatus) {
    driver.expectBox(IDS_STEP2_REDO, IDYES);
    driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).click(IDCANCEL);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateInitialModel());
    // Both the question and the dialog must have been met, so the FALSE comes from the cancel and
    // not from an earlier failure.
    driver.verifyAllMet();
    ASSERT_EQ(group()->GetCount(), 1);
    CVQLT2AseaModel* zero = group()->GetModel(0);
    EXPECT_EQ(zero->GetVQNPath(), project()->GetSolverProjectPath(TRUE));
    EXPECT_EQ(zero->GetVQNRBPath(), project()->GetBasePrePostPath(TRUE));
    EXPECT_EQ(zero->GetVQModelPath(), project()->GetModelPrePostPath(TRUE));
    ASSERT_EQ(zero->m_arrBaseWorksheet.GetSize(), 1);
    EXPECT_EQ(zero->m_arrBaseWorksheet[0].m_nCheck, 1);
    EXPECT_EQ(zero->m_arrLeak.GetSize(), 1);
    EXPECT_EQ(project()->GetStatus(), 1030u);
}

TEST_F(StepRunner, StepsFourAndFiveWithTooFewStepModelsFailWithoutAStatusChange) {
    // One model, index 0, is left, which is too few for either step.
    group()->DeleteChild(1);
    EXPECT_FALSE(CVQLT2ProjectManager().CreateVQModel());
    EXPECT_FALSE(CVQLT2ProjectManager().EvaluateVQModel());
    EXPECT_EQ(project()->GetStatus(), 1030u);
}

} // namespace
