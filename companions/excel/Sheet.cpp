#include "companions/excel/Sheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

// One counter serves all sheets of the process, so two sheets never hand out the same id. Starting
// at 1 leaves 0 for a chart that no sheet has taken yet.
std::atomic<uint64_t> g_nextChartId{1};

void requireCell(int row, int col)
{
    if (!isValidCell(row, col))
        throw ExcelError("The cell (" + std::to_string(row) + ", " + std::to_string(col) +
                         ") lies outside the sheet.");
}

void requireRect(const CellRect& rect)
{
    if (!isValidCell(rect.row1, rect.col1) || !isValidCell(rect.row2, rect.col2) || rect.row1 > rect.row2 ||
        rect.col1 > rect.col2)
        throw ExcelError("The range " + std::to_string(rect.row1) + "," + std::to_string(rect.col1) + ":" +
                         std::to_string(rect.row2) + "," + std::to_string(rect.col2) + " lies outside the sheet.");
}

} // namespace

// Continuation bytes add nothing and a four-byte lead adds two: "a", a three-byte "€" and a
// four-byte emoji give 1 + 1 + 2 = 4 units from 8 bytes.
size_t utf16Length(const std::string& text)
{
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++units;  // each character start
        if ((c & 0xF8) == 0xF0)
            ++units;  // four-byte sequences need a surrogate pair
    }
    return units;
}

int columnWidthPixels(double width, double digitPixels)
{
    if (width <= 0)
        return 0;
    return width < 1 ? static_cast<int>(std::lround(width * (digitPixels + 5)))
                     : static_cast<int>(std::lround(width * digitPixels)) + 5;
}

double columnWidthOfPixels(int pixels, double digitPixels)
{
    double width = pixels <= digitPixels + 5 ? pixels / (digitPixels + 5) : (pixels - 5) / digitPixels;
    // Two decimals, as spreadsheets show a width.
    return std::clamp(std::round(width * 100) / 100, 0.0, kMaxColumnWidth);
}

double columnWidthFromFile(double fileWidth)
{
    if (!(fileWidth > 0))
        return 0;
    return columnWidthOfPixels(
        static_cast<int>(std::lround(std::min(fileWidth, kMaxColumnWidth + 1) * kFileDigitPixels)));
}

void Sheet::changed()
{
    if (m_workbook)
        m_workbook->markDirty();
}

// The pointer leads into the map, so it must not be used once that cell has been removed.
// Coordinates outside the sheet are simply not found.
const Cell* Sheet::cell(int row, int col) const
{
    auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    auto c = r->second.find(col);
    return c == r->second.end() ? nullptr : &c->second;
}

std::string Sheet::text(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? c->text : std::string();
}

int Sheet::colorIndex(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? c->colorIndex : kNoColor;
}

void Sheet::putCell(int row, int col, Cell cell)
{
    if (cell.isEmpty()) {
        auto r = m_rows.find(row);
        if (r != m_rows.end()) {
            r->second.erase(col);
            if (r->second.empty()) {
                forgetLastRow();
                m_rows.erase(r);
            }
        }
    } else {
        m_rows[row][col] = std::move(cell);
    }
    changed();
}

void Sheet::setText(int row, int col, std::string text)
{
    requireCell(row, col);
    if (!fitsInCell(text))
        throw ExcelError("A cell holds at most " + std::to_string(kMaxCellTextLength) + " characters.");
    // The cell is changed where it stands (one lookup, its colour and number format kept). Cells are
    // written a row at a time, so the row written last is tried first.
    auto r = m_lastRowValid && m_lastRow->first == row ? m_lastRow : m_rows.find(row);
    auto c = r == m_rows.end() ? std::map<int, Cell>::iterator() : r->second.find(col);
    if (r != m_rows.end() && c != r->second.end()) {
        Cell& cell = c->second;
        cell.text = std::move(text);
        cell.formula.clear();
        cell.storedAsText = false;
        if (cell.isEmpty()) {
            r->second.erase(c);
            if (r->second.empty()) {
                forgetLastRow();
                m_rows.erase(r);
                r = m_rows.end();
            }
        }
    } else if (!text.empty()) {
        if (r == m_rows.end())
            r = m_rows.try_emplace(row).first;
        r->second.emplace(col, Cell{std::move(text), kNoColor, {}, {}, false});
    }
    if (r != m_rows.end()) {
        m_lastRow = r;
        m_lastRowValid = true;
    }
    changed();
}

void Sheet::setColorIndex(const CellRect& rect, int colorIndex)
{
    requireRect(rect);
    if (colorIndex == kColorIndexNone)
        colorIndex = kNoColor;
    if (colorIndex != kNoColor && (colorIndex < 1 || colorIndex > kPaletteSize))
        throw ExcelError("The colour index " + std::to_string(colorIndex) + " is not in the palette (1 to 56).");
    if (static_cast<long long>(rect.rows()) * rect.columns() > 4'000'000)
        throw ExcelError("The range is too large to colour cell by cell.");
    for (int row = rect.row1; row <= rect.row2; ++row)
        for (int col = rect.col1; col <= rect.col2; ++col) {
            const Cell* old = cell(row, col);
            Cell c = old ? *old : Cell{};
            c.colorIndex = colorIndex;
            putCell(row, col, std::move(c));
        }
}

void Sheet::clear(const CellRect& rect)
{
    forgetLastRow();
    for (auto r = m_rows.lower_bound(rect.row1); r != m_rows.end() && r->first <= rect.row2;) {
        auto& cols = r->second;
        cols.erase(cols.lower_bound(rect.col1), cols.upper_bound(rect.col2));
        r = cols.empty() ? m_rows.erase(r) : std::next(r);
    }
    changed();
}

void Sheet::clearTexts(const CellRect& rect)
{
    forgetLastRow();
    bool any = false;
    for (auto r = m_rows.lower_bound(rect.row1); r != m_rows.end() && r->first <= rect.row2;) {
        auto& cols = r->second;
        for (auto c = cols.lower_bound(rect.col1); c != cols.end() && c->first <= rect.col2;) {
            any = any || !c->second.text.empty();
            c->second.text.clear();
            c = c->second.isEmpty() ? cols.erase(c) : std::next(c);
        }
        r = cols.empty() ? m_rows.erase(r) : std::next(r);
    }
    if (any)
        changed();
}

double Sheet::columnWidth(int col) const
{
    auto found = m_columnWidths.find(col);
    return found == m_columnWidths.end() ? kDefaultColumnWidth : found->second;
}

void Sheet::setColumnWidth(int col, double width)
{
    requireCell(1, col);
    if (!(width >= 0 && width <= kMaxColumnWidth))
        throw ExcelError("A column width lies between 0 and " + std::to_string(static_cast<int>(kMaxColumnWidth)) +
                         " characters.");
    if (width == kDefaultColumnWidth)
        m_columnWidths.erase(col);
    else
        m_columnWidths[col] = width;
    changed();
}

CellBlock Sheet::copyBlock(const CellRect& rect) const
{
    requireRect(rect);
    CellBlock block;
    block.rows = rect.rows();
    block.columns = rect.columns();
    // Visits stored cells only, so copying whole rows stays cheap. With a rectangle starting at
    // (4, 2), the cell (5, 3) gets the offset (1, 1).
    for (auto r = m_rows.lower_bound(rect.row1); r != m_rows.end() && r->first <= rect.row2; ++r)
        for (auto c = r->second.lower_bound(rect.col1); c != r->second.end() && c->first <= rect.col2; ++c)
            block.cells.emplace(std::make_pair(r->first - rect.row1, c->first - rect.col1), c->second);
    return block;
}

CellBlock Sheet::copyRows(int firstRow, int lastRow) const
{
    CellBlock block = copyBlock(CellRect{firstRow, 1, lastRow, kMaxColumns});
    block.wholeRows = true;
    return block;
}

void Sheet::paste(const CellBlock& block, int row, int col)
{
    if (block.rows <= 0 || block.columns <= 0)
        return;
    if (block.wholeRows)
        col = 1;
    requireCell(row, col);
    CellRect target{row, col, std::min(row + block.rows - 1, kMaxRows), std::min(col + block.columns - 1, kMaxColumns)};
    // The block lists only its stored cells, so without this step old cells would show through its
    // gaps.
    clear(target);
    for (const auto& [offset, c] : block.cells) {
        int r = row + offset.first;
        int k = col + offset.second;
        if (isValidCell(r, k))
            m_rows[r][k] = c;
    }
    changed();
}

void Sheet::shiftRows(int fromRow, int delta)
{
    // Rows at and below fromRow move by delta; rows pushed past the last row are dropped.
    std::map<int, std::map<int, Cell>> moved;
    forgetLastRow();
    for (auto r = m_rows.lower_bound(fromRow); r != m_rows.end();) {
        int to = r->first + delta;
        if (to >= 1 && to <= kMaxRows)
            moved.emplace(to, std::move(r->second));
        r = m_rows.erase(r);
    }
    m_rows.merge(moved);
    for (Chart& chart : m_charts)
        if (chart.row >= fromRow)
            chart.row = std::clamp(chart.row + delta, 1, kMaxRows);
}

void Sheet::deleteRows(int firstRow, int lastRow)
{
    requireRect(CellRect{firstRow, 1, lastRow, 1});
    forgetLastRow();
    m_rows.erase(m_rows.lower_bound(firstRow), m_rows.upper_bound(lastRow));
    int count = lastRow - firstRow + 1;
    // Charts anchored in the deleted rows stay, at the first row after them.
    for (Chart& chart : m_charts)
        if (chart.row >= firstRow && chart.row <= lastRow)
            chart.row = lastRow + 1;
    shiftRows(lastRow + 1, -count);
    changed();
}

void Sheet::insertRows(int beforeRow, int count)
{
    requireCell(beforeRow, 1);
    if (count <= 0)
        return;
    shiftRows(beforeRow, count);
    changed();
}

void Sheet::insertRows(int beforeRow, const CellBlock& rows)
{
    // The shift leaves exactly the block's rows free, so nothing needs clearing before the cells
    // are written.
    insertRows(beforeRow, rows.rows);
    for (const auto& [offset, c] : rows.cells) {
        int r = beforeRow + offset.first;
        int k = 1 + offset.second;
        if (isValidCell(r, k))
            m_rows[r][k] = c;
    }
    changed();
}

// A cell with a colour but no text counts too; 0 means the sheet holds no cells.
int Sheet::lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }

int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto& [row, cols] : m_rows)
        if (!cols.empty())
            last = std::max(last, cols.rbegin()->first);
    return last;
}

size_t Sheet::cellCount() const
{
    size_t n = 0;
    for (const auto& [row, cols] : m_rows)
        n += cols.size();
    return n;
}

// Walks the live maps, so visit must not add or remove cells of this sheet.
void Sheet::forEachCell(const std::function<void(int, int, const Cell&)>& visit) const
{
    for (const auto& [row, cols] : m_rows)
        for (const auto& [col, c] : cols)
            visit(row, col, c);
}

uint64_t Sheet::addChart(Chart chart)
{
    chart.id = g_nextChartId++;
    m_charts.push_back(std::move(chart));
    changed();
    return m_charts.back().id;
}

bool Sheet::removeChart(uint64_t id)
{
    return removeCharts([id](const Chart& c) { return c.id == id; }) > 0;
}

size_t Sheet::removeCharts(const std::function<bool(const Chart&)>& which)
{
    size_t before = m_charts.size();
    std::erase_if(m_charts, which);
    size_t removed = before - m_charts.size();
    // A search that matches no chart leaves the workbook's unsaved state alone.
    if (removed)
        changed();
    return removed;
}

void Sheet::copyContentFrom(const Sheet& other)
{
    forgetLastRow();
    m_rows = other.m_rows;
    m_columnWidths = other.m_columnWidths;
    m_charts.clear();
    for (Chart chart : other.m_charts) {
        chart.id = g_nextChartId++;
        m_charts.push_back(std::move(chart));
    }
    changed();
}

void Sheet::takeContentFrom(Sheet& other)
{
    forgetLastRow();
    other.forgetLastRow();
    m_rows = std::move(other.m_rows);
    m_columnWidths = std::move(other.m_columnWidths);
    m_charts = std::move(other.m_charts);
    other.m_rows.clear();
    other.m_columnWidths.clear();
    other.m_charts.clear();
    changed();
}

} // namespace vq::excel
