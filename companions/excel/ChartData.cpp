#include "companions/excel/ChartData.h"

#include <algorithm>

#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

// The cells of a row or column range in order (a rectangle is read row by row).
std::vector<std::string> cellTexts(const Workbook& book, const SheetRef& ref, size_t limit)
{
    std::vector<std::string> texts;
    auto sheet = book.findSheet(ref.sheet);
    if (!sheet)
        return texts;
    for (int r = ref.rect.row1; r <= ref.rect.row2 && texts.size() < limit; ++r)
        for (int c = ref.rect.col1; c <= ref.rect.col2 && texts.size() < limit; ++c)
            texts.push_back(sheet->text(r, c));
    return texts;
}

// A chart shows at most this many points per series.
constexpr size_t kMaxPoints = 10000;

} // namespace

ChartData resolveChart(const Workbook& book, const Chart& chart)
{
    ChartData data;
    size_t points = 0;
    for (const ChartSeries& s : chart.series) {
        ChartData::Series series{s.name, {}};
        for (const std::string& text : cellTexts(book, s.values, kMaxPoints))
            series.values.push_back(parseNumberText(text));
        points = std::max(points, series.values.size());
        data.series.push_back(std::move(series));
    }
    if (chart.categories)
        data.categories = cellTexts(book, *chart.categories, kMaxPoints);
    for (size_t i = data.categories.size(); i < points; ++i)
        data.categories.push_back(std::to_string(i + 1));
    for (auto& series : data.series)
        series.values.resize(data.categories.size());
    return data;
}

} // namespace vq::excel
