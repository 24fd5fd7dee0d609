// The add-in's macros draw from the blocks the workflow writes into
// "VQLT_DATA", and draw nothing where a block is missing.
#include "companions/excel/AddInMacros.h"

#include <gtest/gtest.h>

#include "companions/excel/Workbook.h"

using namespace vq::excel;

namespace {

// A case block is one header row and 21 band rows; with two spare rows, the next block starts
// kBands + 3 = 24 rows further down.
constexpr int kBands = 21;

// "VQLT_DATA" and "VQLT_GRAPH" as the results writer leaves them after steps 0..steps.
struct ResultsBook {
    // Cell A1 holds the band count, from which the macros know how many rows a block has.
    ResultsBook()
    {
        data = book.insertSheet(0, "VQLT_DATA");
        graph = book.insertSheet(1, "VQLT_GRAPH");
        data->setText(1, 1, std::to_string(kBands));
    }

    // Adds one column for the step to each case block: step 0 goes to column 13, step 1 to column
    // 14. The label and the "Exp" header are written at step 0 only, so steps must be written in
    // order from 0.
    void writeStep(int cases, int step)
    {
        for (int k = 0; k < cases; ++k) {
            // Case 0 has its header in row 5 and case 1 in row 5 + 24 = 29.
            int r = 5 + k * (kBands + 3);
            if (step == 0) {
                data->setText(r, 10, "case" + std::to_string(k) + " -> cavity");
                data->setText(r, 12, "Exp");
            }
            data->setText(r, 13 + step, "VQN" + std::to_string(step));
            for (int b = 0; b < kBands; ++b) {
                data->setText(r + 1 + b, 11, "  100");
                data->setText(r + 1 + b, 12, "1.5");
                data->setText(r + 1 + b, 13 + step, "2");
            }
        }
    }

    // Evaluation block of model L for K cases, as the accuracy evaluation writes it.
    void writeEvaluation(int cases, int model)
    {
        // The blocks of successive models are stacked, each with a header, its cases and two spare
        // rows. For 4 cases model 1 starts in row 5 and model 2 in row 5 + 7 = 12.
        int r = 5 + (cases + 3) * (model - 1);
        data->setText(2, 2, "VQ精度");
        data->setText(2, 6, "VQ精度改善指標");
        data->setText(r, 3, "VQN" + std::to_string(model - 1));
        data->setText(r, 4, "VQN" + std::to_string(model));
        data->setText(r, 7, "VQN" + std::to_string(model) + "/VQN0");
        // For model 1 the ratio to the previous model would repeat the ratio to VQN0, so its
        // header in column 8 stays empty. The values below are filled all the same, which makes
        // the header the sign that tells whether the column is charted.
        if (model > 1)
            data->setText(r, 8, "VQN" + std::to_string(model) + "/VQN" + std::to_string(model - 1));
        for (int k = 0; k < cases; ++k) {
            data->setText(r + 1 + k, 2, "case" + std::to_string(k));
            data->setText(r + 1 + k, 6, "case" + std::to_string(k));
            for (int col : {3, 4, 7, 8})
                data->setText(r + 1 + k, col, "0.5");
        }
    }

    Workbook book{"[VQLT]VQLT2_Result.xls"};
    std::shared_ptr<Sheet> data;
    std::shared_ptr<Sheet> graph;
};

} // namespace

TEST(AddInMacros, SplPlotDrawsOneLineChartPerCaseInTheRowsOfItsStep)
{
    ResultsBook t;
    t.writeStep(2, 0);
    splPlot(t.book, 0);
    ASSERT_EQ(t.graph->charts().size(), 2u);
    const Chart& second = t.graph->charts()[1];
    EXPECT_EQ(second.kind, ChartKind::Line);
    EXPECT_EQ(second.title, "case1 -> cavity");
    // Each step owns a band of 20 rows on the graph sheet: step 0 has rows 5 to 24, step 1 rows 25
    // to 44. A chart reaching past its band would run into the next step's charts.
    EXPECT_GE(second.row, 5);
    EXPECT_LE(second.row + second.heightRows - 1, 24);
    EXPECT_EQ(second.categories, (SheetRef{"VQLT_DATA", CellRect{30, 11, 50, 11}})); // header row 29
    ASSERT_EQ(second.series.size(), 2u);
    EXPECT_EQ(second.series[0].name, "Exp");
    EXPECT_EQ(second.series[1], (ChartSeries{"VQN0", SheetRef{"VQLT_DATA", CellRect{30, 13, 50, 13}}}));
    EXPECT_GT(second.col, t.graph->charts()[0].col); // side by side
}

TEST(AddInMacros, SplPlotReplacesOnlyTheChartsOfTheSameStep)
{
    ResultsBook t;
    t.writeStep(2, 0);
    splPlot(t.book, 0);
    t.writeStep(2, 1);
    splPlot(t.book, 1);
    // The second run of step 1 must replace its own two charts and spare those of step 0: 2 + 2 =
    // 4, where plain adding would give 6.
    splPlot(t.book, 1);
    ASSERT_EQ(t.graph->charts().size(), 4u);
    int inStep1 = 0;
    for (const Chart& chart : t.graph->charts())
        if (chart.row >= 25 && chart.row <= 44) {
            ++inStep1;
            ASSERT_EQ(chart.series.size(), 3u); // Exp, VQN0, VQN1
            EXPECT_EQ(chart.series[2].name, "VQN1");
        }
    EXPECT_EQ(inStep1, 2);
}

TEST(AddInMacros, MacrosDrawNothingWhereABlockIsMissing)
{
    // Each case breaks one thing in a book that would otherwise be drawn, so an empty result can
    // be put down to that one change. The macro must pass over it without an exception.
    struct Case {
        const char* what;
        std::function<void(ResultsBook&)> spoil;
    } cases[] = {
        {"no band count", [](ResultsBook& r) { r.data->setText(1, 1, ""); }},
        {"band count not a number", [](ResultsBook& r) { r.data->setText(1, 1, "many"); }},
        {"no graph sheet", [](ResultsBook& r) { r.book.deleteSheet(*r.graph); }},
        {"no case label", [](ResultsBook& r) { r.data->setText(5, 10, ""); }},
    };
    for (const Case& c : cases) {
        ResultsBook spoilt;
        spoilt.writeStep(1, 0);
        c.spoil(spoilt);
        EXPECT_NO_THROW(splPlot(spoilt.book, 0)) << c.what;
        // The shared pointer keeps the sheet object alive after deleteSheet, so its charts can
        // still be read in the "no graph sheet" case.
        EXPECT_TRUE(spoilt.graph->charts().empty()) << c.what;
    }
    ResultsBook t;
    EXPECT_NO_THROW(vqPlot(t.book, 1)); // no output sheet
    t.book.insertSheet(2, "VQLT_OUTPUT");
    EXPECT_NO_THROW(vqPlot(t.book, 1)); // no evaluation block
    EXPECT_TRUE(t.book.findSheet("VQLT_OUTPUT")->charts().empty());
}

TEST(AddInMacros, VqPlotFindsTheBlockOfItsModelAndChartsAccuracyAndRatios)
{
    ResultsBook t;
    auto output = t.book.insertSheet(2, "VQLT_OUTPUT");
    t.writeEvaluation(4, 1);
    t.writeEvaluation(4, 2); // header row 12
    vqPlot(t.book, 2);
    ASSERT_EQ(output->charts().size(), 2u);
    const Chart& accuracy = output->charts()[0];
    EXPECT_EQ(accuracy.kind, ChartKind::Column);
    EXPECT_EQ(accuracy.title, "VQ精度 (平均相対偏差)");
    EXPECT_EQ(accuracy.valueTitle.find("[dB]"), std::string::npos);
    EXPECT_EQ(accuracy.categories, (SheetRef{"VQLT_DATA", CellRect{13, 2, 16, 2}}));
    ASSERT_EQ(accuracy.series.size(), 2u);
    EXPECT_EQ(accuracy.series[0].name, "VQN1");
    EXPECT_EQ(accuracy.series[1].name, "VQN2");
    const Chart& ratios = output->charts()[1];
    ASSERT_EQ(ratios.series.size(), 2u);
    EXPECT_EQ(ratios.series[1].name, "VQN2/VQN1");
    EXPECT_LT(ratios.col + ratios.widthColumns, 30); // clear of the input copy pasted at AD5

    vqPlot(t.book, 1); // the first evaluation has no H column
    ASSERT_EQ(output->charts().size(), 2u);
    EXPECT_EQ(output->charts()[1].series.size(), 1u);
}
