#include "companions/excel/MetaSheet.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

const char* kindName(ChartKind kind) { return kind == ChartKind::Column ? "column" : "line"; }

// Reads a leading integer, so "12.5" gives 12. Text without one, or a number too large for int,
// gives the fallback.
int toInt(const std::string& text, int fallback)
{
    int value = fallback;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() ? value : fallback;
}

} // namespace

std::vector<MetaRecord> metaRecords(const Workbook& book)
{
    std::vector<MetaRecord> records;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Sheet& sheet = *book.sheetAt(i);
        for (const Chart& chart : sheet.charts()) {
            records.push_back({"chart", sheet.name(), kindName(chart.kind), std::to_string(chart.row),
                               std::to_string(chart.col), std::to_string(chart.widthColumns),
                               std::to_string(chart.heightRows), chart.title,
                               chart.categories ? sheetRefText(*chart.categories) : std::string(),
                               chart.categoryTitle, chart.valueTitle});
            for (const ChartSeries& series : chart.series)
                records.push_back({"series", series.name, sheetRefText(series.values)});
        }
        sheet.forEachCell([&](int row, int col, const Cell& cell) {
            auto number = parseNumberText(cell.text);
            if (number && !cell.storedAsText && storedNumberText(*number) != cell.text)
                records.push_back({"text", sheet.name(), cellName(row, col), cell.text});
        });
    }
    return records;
}

void applyMetaSheet(const Sheet& meta, Workbook& book)
{
    std::optional<Chart> open; // the chart that series records add to
    std::shared_ptr<Sheet> openSheet;
    auto flush = [&]() {
        if (open && openSheet)
            openSheet->addChart(std::move(*open));
        open.reset();
        openSheet.reset();
    };
    for (int row = 1; row <= meta.lastRow(); ++row) {
        std::string kind = meta.text(row, 1);
        auto field = [&](int col) { return meta.text(row, col); };
        if (kind == "chart") {
            flush();
            openSheet = book.findSheet(field(2));
            if (!openSheet)
                continue;
            open.emplace();
            open->kind = field(3) == "column" ? ChartKind::Column : ChartKind::Line;
            open->row = std::clamp(toInt(field(4), 1), 1, kMaxRows);
            open->col = std::clamp(toInt(field(5), 1), 1, kMaxColumns);
            open->widthColumns = std::clamp(toInt(field(6), 8), 1, 200);
            open->heightRows = std::clamp(toInt(field(7), 15), 1, 1000);
            open->title = field(8);
            open->categories = parseSheetRef(field(9));
            open->categoryTitle = field(10);
            open->valueTitle = field(11);
        } else if (kind == "series") {
            auto values = parseSheetRef(field(3));
            if (open && values)
                open->series.push_back({field(2), *values});
        } else if (kind == "text") {
            flush();
            auto sheet = book.findSheet(field(2));
            auto at = parseCellName(field(3));
            if (!sheet || !at)
                continue;
            std::string exact = field(4);
            auto wanted = parseNumberText(exact);
            const Cell* cell = sheet->cell(at->row1, at->col1);
            // Only while the cell still holds that number: another program may have changed it.
            if (cell && wanted && storedNumberText(*wanted) == cell->text) {
                Cell exactCell = *cell;
                exactCell.text = exact;
                sheet->putCell(at->row1, at->col1, std::move(exactCell));
            }
        }
    }
    flush();
}

} // namespace vq::excel
