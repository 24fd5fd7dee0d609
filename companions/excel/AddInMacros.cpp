/*
 * Builds charts that refer to cells instead of holding numbers: each macro locates its block of
 * results, takes series names from the header cells and passes on ranges, which are read when the
 * chart is resolved. Old charts are removed only after the opening checks have passed, so a call
 * that returns early leaves the sheets untouched. splPlot replaces the charts of one step, while
 * vqPlot clears its whole output sheet. findMacro leads from a macro name to either function.
 */
#include "companions/excel/AddInMacros.h"

#include <charconv>

#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

// Bounds that keep a damaged sheet from making the macros run away.
constexpr int kMaxBands = 1000;
constexpr int kMaxCases = 1000;
// Keeps the first row of a step at 20 * 10000 + 5 = 200005 or less, well inside the sheet.
constexpr int kMaxSteps = 10000;

constexpr int kLabelColumn = 10;    // J: case label
constexpr int kBandColumn = 11;     // K: band labels
constexpr int kMeasuredColumn = 12; // L: "Exp"
// Step 0 is in column 13 (M), so step s is in column 13 + s.
constexpr int kFirstStepColumn = 13;

constexpr int kStepRows = 20;
constexpr int kChartColumns = 8;
constexpr int kChartRows = 18;

// Any fraction is cut off (21.9 gives 21). The range is tested before the cast because converting
// a double that int cannot hold is undefined.
std::optional<int> cellInteger(const Sheet& sheet, int row, int col)
{
    auto value = parseNumberText(sheet.text(row, col));
    if (!value || *value < -1e9 || *value > 1e9)
        return std::nullopt;
    return static_cast<int>(*value);
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds a to z only; other bytes, such as those of Japanese text, must match exactly.
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Axis titles of the charts.
const char* const kFrequencyTitle = "周波数 [Hz]";
const char* const kLevelDifferenceTitle = "ΔSPL (レベル差) [dB]";
const char* const kCaseTitle = "入力パワー -> ターゲット";
const char* const kDeviationTitle = "平均相対偏差 |計算/実験 - 1| (0 = 一致)";
const char* const kRatioTitle = "精度比 (1 未満 = 改善)";

// A title cell's text without a unit in brackets at its end: the values charted have none.
std::string withoutUnit(std::string title)
{
    size_t open = title.rfind(" [");
    // back() needs a non-empty string, which the successful search before it guarantees.
    if (open != std::string::npos && title.back() == ']')
        title.erase(open);
    return title;
}

// The name is copied now, the values stay a reference: header row 5 with 21 rows gives rows 6 to
// 26.
ChartSeries columnSeries(const Sheet& data, int headerRow, int col, int rows)
{
    return ChartSeries{data.text(headerRow, col), SheetRef{data.name(), CellRect{headerRow + 1, col, headerRow + rows, col}}};
}

} // namespace

void splPlot(Workbook& book, int step)
{
    auto data = book.findSheet("VQLT_DATA");
    auto graph = book.findSheet("VQLT_GRAPH");
    auto bands = data ? cellInteger(*data, 1, 1) : std::nullopt;
    if (!data || !graph || !bands || *bands <= 0 || *bands > kMaxBands || step < 0 || step > kMaxSteps)
        return;
    const int n = *bands;
    const int firstRow = kStepRows * step + 5;
    // Goes by the chart's top row: step 1 clears charts starting in rows 25 to 44 and leaves other
    // steps alone.
    graph->removeCharts([&](const Chart& c) { return c.row >= firstRow && c.row < firstRow + kStepRows; });
    for (int k = 0; k < kMaxCases; ++k) {
        // A block takes its header, n band rows and two more rows; with 21 bands the headers are
        // in rows 5, 29 and 53.
        int header = 5 + k * (n + 3);
        if (header + n > kMaxRows)
            break;
        std::string label = data->text(header, kLabelColumn);
        // The first empty label ends the blocks, so cases after a gap are not drawn.
        if (label.empty())
            break;
        Chart chart;
        chart.kind = ChartKind::Line;
        chart.title = label;
        chart.categoryTitle = kFrequencyTitle;
        chart.valueTitle = kLevelDifferenceTitle;
        chart.row = firstRow + 1;
        chart.col = 3 + k * kChartColumns;
        chart.widthColumns = kChartColumns;
        chart.heightRows = kChartRows;
        chart.categories = SheetRef{data->name(), CellRect{header + 1, kBandColumn, header + n, kBandColumn}};
        // Step 2 looks at columns L to O; a column without header text is left out.
        for (int col = kMeasuredColumn; col <= kFirstStepColumn + step; ++col)
            if (!data->text(header, col).empty())
                chart.series.push_back(columnSeries(*data, header, col, n));
        if (!chart.series.empty() && chart.col <= kMaxColumns)
            graph->addChart(std::move(chart));
    }
}

void vqPlot(Workbook& book, int model)
{
    auto data = book.findSheet("VQLT_DATA");
    auto output = book.findSheet("VQLT_OUTPUT");
    if (!data || !output || model <= 0)
        return;
    const std::string header = "VQN" + std::to_string(model);
    int row = 0;
    // Stops at the first match, so the topmost of several equal headers is used.
    for (int r = 1; r <= data->lastRow() && row == 0; ++r)
        if (data->text(r, 4) == header)
            row = r;
    if (row == 0)
        return;
    int cases = 0;
    // Cases are counted down column B to its first empty cell.
    while (cases < kMaxCases && row + cases + 1 <= kMaxRows && !data->text(row + cases + 1, 2).empty())
        ++cases;
    if (cases == 0)
        return;
    // Must come after the block is found and has cases, or a failed run would wipe the existing
    // charts.
    output->removeCharts([](const Chart&) { return true; });

    Chart accuracy;
    accuracy.kind = ChartKind::Column;
    accuracy.title = (data->text(2, 2).empty() ? "VQ精度" : withoutUnit(data->text(2, 2))) + " (平均相対偏差)";
    accuracy.categoryTitle = kCaseTitle;
    accuracy.valueTitle = kDeviationTitle;
    accuracy.row = 5;
    accuracy.col = 2;
    accuracy.widthColumns = 12;
    accuracy.heightRows = kChartRows;
    accuracy.categories = SheetRef{data->name(), CellRect{row + 1, 2, row + cases, 2}};
    for (int col : {3, 4})
        if (!data->text(row, col).empty())
            accuracy.series.push_back(columnSeries(*data, row, col, cases));
    output->addChart(accuracy);

    // The copy carries over kind, column, size and category title; series must be cleared below,
    // or the deviations would appear among the ratios.
    Chart ratios = accuracy;
    ratios.title = data->text(2, 6).empty() ? "VQ精度改善指標" : withoutUnit(data->text(2, 6));
    ratios.valueTitle = kRatioTitle;
    // Row 25, two rows below the end of the first chart, which fills rows 5 to 22.
    ratios.row = 5 + kChartRows + 2;
    ratios.categories = SheetRef{data->name(), CellRect{row + 1, 6, row + cases, 6}};
    ratios.series.clear();
    for (int col : {7, 8})
        if (!data->text(row, col).empty())
            ratios.series.push_back(columnSeries(*data, row, col, cases));
    if (!ratios.series.empty())
        output->addChart(ratios);
}

std::function<void(Workbook&, int)> findMacro(const std::string& name)
{
    if (equalsNoCase(name, "SplPlot"))
        return splPlot;
    if (equalsNoCase(name, "VqPlot"))
        return vqPlot;
    // Gives an empty function, which callers must test for, since calling it throws
    // std::bad_function_call.
    return nullptr;
}

} // namespace vq::excel
