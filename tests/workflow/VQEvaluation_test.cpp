// The accuracy evaluation: the arithmetic per case over the evaluation range
// (threshold, a measured 0, bands outside the range), the guards of Run
// (fewer than two step models, missing values of earlier models, an unbuilt
// table) and the workbook it writes: "VQLT_DATA"'s block and "VQLT_OUTPUT"
// with the input sheet pasted at AD5.
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2VQEvaluation.h"

using namespace vqtest;

namespace {

// One case over the 21 bands; the range 200..2000 is bands 3..13.
struct AccuracyCase {
    const char* name;
    double threshold;
    double measured, computed; // in every band
    int specialBand;           // -1: none
    // Read only when specialBand is 0 or more; they then replace both levels in that one band.
    double specialMeasured, specialComputed;
    // A plain fraction, not a percentage: 1.0 stands for a mean deviation as large as the measured
    // value itself.
    double expected;
};

// Calls EvaluateModel directly, so one step model is enough here; the guards of Run are left to
// the Evaluation fixture below.
class Accuracy : public StepFixture, public ::testing::WithParamInterface<AccuracyCase> {};

TEST_P(Accuracy, TheValueIsTheMeanRelativeDeviationOverTheRange) {
    const AccuracyCase& c = GetParam();
    input()->m_dThreshold = c.threshold;
    input()->m_strFreqStart = "200";
    input()->m_strFreqEnd = "2000";
    input()->m_listInputPower.AddTail("engine");
    input()->m_listTarget.AddTail("車室前部");
    // One row, because one input power and one target were added above; the single evaluation
    // value asserted below belongs to that row.
    input()->m_deltaSpl = {std::vector<double>(21, c.measured)};
    CVQLT2AseaModel* model = group()->AddModel();
    model->m_deltaSpl = {std::vector<double>(21, c.computed)};
    if (c.specialBand >= 0) {
        input()->m_deltaSpl[0][c.specialBand] = c.specialMeasured;
        model->m_deltaSpl[0][c.specialBand] = c.specialComputed;
    }
    ASSERT_TRUE(CVQLT2VQEvaluation(project()).EvaluateModel(0));
    ASSERT_EQ(model->m_arrEvaluation.GetSize(), 1);
    EXPECT_NEAR(model->m_arrEvaluation[0], c.expected, 1e-12);
}

// With both ends counted the range holds 11 bands. "Twice" gives |4-2|/2 = 1 in each of them, so
// the mean is 1. A band below the threshold adds 0 but stays in the divisor: 10/11. A measured
// value equal to the threshold still counts: |0-1|/1 in one band gives 1/11. For a measured 0 the
// expected 12/11 leaves 2 for band 7 beside the ten ones, which is |3-1|/1: the 0 is replaced by 1
// in the difference as well, not just in the divisor.
INSTANTIATE_TEST_SUITE_P(
    Cases, Accuracy,
    ::testing::Values(AccuracyCase{"Equal", 1, 2, 2, -1, 0, 0, 0.0},
                      AccuracyCase{"Twice", 1, 2, 4, -1, 0, 0, 1.0},
                      AccuracyCase{"OneBandBelowThreshold", 1, 2, 4, 5, 0.5, 4, 10.0 / 11},
                      AccuracyCase{"OneBandAtThresholdCounts", 1, 2, 2, 5, 1, 0, 1.0 / 11},
                      AccuracyCase{"MeasuredZeroDividesByOne", 0, 2, 4, 7, 0, 3, 12.0 / 11},
                      AccuracyCase{"OutsideTheRangeIgnored", 1, 2, 2, 0, 2, 1e300, 0.0}),
    [](const ::testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

// Prepares one case with a measured 2.0 in all bands, so that a model's accuracy can be read off
// its computed level: built(4) gives 1, built(3) gives 0.5 and built(2) gives 0. The blank in "
// 1000" is deliberate: the tests that expect Run to succeed keep it, so a blank around a band name
// must not matter.
class Evaluation : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        input()->m_dThreshold = 0;
        input()->m_strFreqStart = "100";
        input()->m_strFreqEnd = " 1000";
        setList(input()->m_listInputPower, {"engine.txt"});
        setList(input()->m_listTarget, {"車室前部"});
        input()->m_deltaSpl = {std::vector<double>(21, 2.0)};
        CExcelWrapper* excel = sheet();
        // Run writes into this sheet, which the workflow itself makes when WriteResultsToExcel
        // handles step 0; here no build has run.
        excel->AddSheet("VQLT_DATA", 1);
        ASSERT_TRUE(excel->SaveWorkbook(nullptr, 0));
    }
    CVQLT2AseaModel* built(double computed) {
        CVQLT2AseaModel* m = group()->AddModel();
        m->m_deltaSpl = {std::vector<double>(21, computed)};
        return m;
    }
};

// Goes through the refusals in turn on one growing group: one model, then a second one with an
// empty table, then a built third one with a range end that is not in the band list.
TEST_F(Evaluation, BelowTwoStepModelsOrWithAnUnbuiltNewestTableNothingIsEvaluated) {
    built(4);
    EXPECT_FALSE(CVQLT2VQEvaluation(project()).Run());
    group()->AddModel(); // step 3 made it; step 4 never built it
    EXPECT_FALSE(CVQLT2VQEvaluation(project()).Run());
    EXPECT_EQ(group()->GetModel(1)->m_arrEvaluation.GetSize(), 0);
    // Equal to 1000 as a number but not as a band name, and the range is refused.
    input()->m_strFreqEnd = "1000.0";
    built(3);
    EXPECT_FALSE(CVQLT2VQEvaluation(project()).Run()) << "a range outside the band list";
}

TEST_F(Evaluation, TheFirstEvaluationComparesWithTheInitialModelAndCopiesTheInputSheet) {
    built(4);
    built(3);
    ASSERT_TRUE(CVQLT2VQEvaluation(project()).Run());
    EXPECT_EQ(group()->GetModel(0)->m_arrEvaluation[0], 1.0);
    // |3-2|/2 = 0.5 against the initial model's |4-2|/2 = 1.0, hence the ratio 0.5/1.0 in column 7
    // below.
    EXPECT_EQ(group()->GetModel(1)->m_arrEvaluation[0], 0.5);
    CString caption;
    caption.LoadString(IDS_VQ_ACCURACY);
    EXPECT_EQ(cell(2, 2, "VQLT_DATA"), caption.str());
    EXPECT_EQ(cell(5, 3, "VQLT_DATA"), "VQN0");
    EXPECT_EQ(cell(5, 4, "VQLT_DATA"), "VQN1");
    EXPECT_EQ(cell(5, 7, "VQLT_DATA"), "VQN1/VQN0");
    EXPECT_EQ(cell(5, 8, "VQLT_DATA"), "") << "no previous step at the first evaluation";
    EXPECT_EQ(cell(6, 2, "VQLT_DATA"), "engine -> 車室前部");
    EXPECT_EQ(cell(6, 3, "VQLT_DATA"), "1");
    EXPECT_EQ(cell(6, 4, "VQLT_DATA"), "0.5");
    EXPECT_EQ(cell(6, 7, "VQLT_DATA"), "0.5");
    CString rowCaption;
    rowCaption.LoadString(IDS_INPUT_POWER_CAPTION);
    // Column 2 becomes 31 and row 20 becomes 23, a shift of 29 columns and 3 rows, so the cell
    // that lands on AD5 is A2 of the input sheet, not A1.
    EXPECT_EQ(cell(23, 31, "VQLT_OUTPUT"), rowCaption.str()) << "B20 of the input sheet lands at AE23";
    EXPECT_EQ(savedCell(5, 4, "VQLT_DATA"), "VQN1");
}

TEST_F(Evaluation, MissingValuesOfEarlierModelsAreEvaluatedOnDemandOrLeftEmpty) {
    built(2);            // model 0: a perfect match, never evaluated
    group()->AddModel(); // model 1: unbuilt
    built(3);
    ASSERT_TRUE(CVQLT2VQEvaluation(project()).Run());
    EXPECT_EQ(group()->GetModel(0)->m_arrEvaluation.GetSize(), 1);
    // With one case (K = 1) and the newest model at index 2 (L = 2) the block starts at row 9,
    // clear of the first evaluation's rows 5 and 6.
    const int r = 5 + 4; // (K+3)(L-1) below row 5
    EXPECT_EQ(cell(r, 3, "VQLT_DATA"), "VQN1");
    EXPECT_EQ(cell(r, 8, "VQLT_DATA"), "VQN2/VQN1");
    EXPECT_EQ(cell(r + 1, 3, "VQLT_DATA"), "");
    EXPECT_EQ(cell(r + 1, 4, "VQLT_DATA"), "0.5");
    // The quotient 0.5/0 is not formed; the fixed text "1.0" is written in its place, while a
    // computed 1 prints as "1".
    EXPECT_EQ(cell(r + 1, 7, "VQLT_DATA"), "1.0") << "the initial model's accuracy is 0";
    EXPECT_EQ(cell(r + 1, 8, "VQLT_DATA"), "");
}

// The stored 0.25 and 0.4 differ on purpose from the 1.0 and 0.5 that a new evaluation would give,
// so overwriting them would show. The newest model's 0.5 then yields 0.5/0.25 = 2 against the
// initial model and 0.5/0.4 = 1.25 against the previous step.
TEST_F(Evaluation, AtTheThirdStepTheInitialModelKeepsItsStoredValues) {
    CVQLT2AseaModel* first = built(4);
    first->m_arrEvaluation.Add(0.25); // as stored at the first evaluation
    built(3)->m_arrEvaluation.Add(0.4);
    built(3);
    ASSERT_TRUE(CVQLT2VQEvaluation(project()).Run());
    EXPECT_EQ(first->m_arrEvaluation[0], 0.25);
    EXPECT_EQ(group()->GetModel(1)->m_arrEvaluation[0], 0.4);
    EXPECT_EQ(cell(10, 7, "VQLT_DATA"), "2");
    EXPECT_EQ(cell(10, 8, "VQLT_DATA"), "1.25");
}

} // namespace
