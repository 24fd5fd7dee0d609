/*
 * Keeps cell texts in a row-major array of small cells with a side table for long texts, and
 * computes on top of it which rows and columns are shown and where. Sizes are held in the façade's
 * unit and rounded to pixels on each query. Hit-testing and cell rectangles walk the shown rows
 * and columns in the same order, fixed ones first and then from the scroll position, so the two
 * agree. The dimensions live in the cell store, and the scroll position, cursor and selection are
 * brought back inside them after a resize.
 */
#include "platform/controls/grid/GridEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq::grid {

// --- CellStore --------------------------------------------------------------------

void CellStore::release(Cell& c) {
    // The emptied slot stays in the table and is listed for reuse, because other cells refer to
    // their slots by index and erasing one would shift them.
    if (c.length == kOverflow) {
        uint32_t index;
        std::memcpy(&index, c.data, sizeof index);
        m_overflow[index].clear();
        m_overflow[index].shrink_to_fit();
        m_freeOverflow.push_back(index);
    }
    c.length = 0;
}

void CellStore::resize(int rows, int cols) {
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (rows == m_rows && cols == m_cols)
        return;
    // With the column count unchanged, every kept cell keeps its offset, so only the tail is
    // released or added.
    if (cols == m_cols) {
        for (size_t i = static_cast<size_t>(rows) * cols; i < m_cells.size(); ++i)
            release(m_cells[i]);
        m_cells.resize(static_cast<size_t>(rows) * cols, Cell{{}, 0});
        m_rows = rows;
        return;
    }
    std::vector<Cell> next(static_cast<size_t>(rows) * cols, Cell{{}, 0});
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c) {
            // A kept cell is copied with its overflow index, so the new cell takes over the slot
            // and the old one must not be released. Going from 3 to 2 columns, cell (1, 0) moves
            // from offset 3 to offset 2.
            Cell& old = m_cells[static_cast<size_t>(r) * m_cols + c];
            if (r < rows && c < cols)
                next[static_cast<size_t>(r) * cols + c] = old;
            else
                release(old);
        }
    m_cells.swap(next);
    m_rows = rows;
    m_cols = cols;
}

void CellStore::set(int row, int col, std::string_view text) {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return;
    Cell& c = m_cells[static_cast<size_t>(row) * m_cols + col];
    // 15 bytes still fit in the cell; 16 go to the overflow table.
    if (text.size() < kOverflow && text.size() <= sizeof c.data) {
        release(c);
        std::memcpy(c.data, text.data(), text.size());
        c.length = static_cast<uint8_t>(text.size());
        return;
    }
    // A cell that already owns a slot keeps it, and only the text is replaced.
    if (c.length == kOverflow) {
        uint32_t index;
        std::memcpy(&index, c.data, sizeof index);
        m_overflow[index].assign(text);
        return;
    }
    uint32_t index;
    if (!m_freeOverflow.empty()) {
        index = m_freeOverflow.back();
        m_freeOverflow.pop_back();
        m_overflow[index].assign(text);
    } else {
        index = static_cast<uint32_t>(m_overflow.size());
        m_overflow.emplace_back(text);
    }
    std::memcpy(c.data, &index, sizeof index);
    c.length = kOverflow;
}

// The view points into the cell or its overflow string, so a later set, resize or clear can
// invalidate it.
std::string_view CellStore::get(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    const Cell& c = m_cells[static_cast<size_t>(row) * m_cols + col];
    if (c.length != kOverflow)
        return {c.data, c.length};
    uint32_t index;
    std::memcpy(&index, c.data, sizeof index);
    return m_overflow[index];
}

void CellStore::clear() {
    // Cells and table are emptied together, since an index left in a cell would point at a slot
    // that is gone. The dimensions stay.
    m_cells.assign(m_cells.size(), Cell{{}, 0});
    m_overflow.clear();
    m_freeOverflow.clear();
}

size_t CellStore::bytes() const {
    size_t n = m_cells.capacity() * sizeof(Cell);
    for (const std::string& s : m_overflow)
        n += sizeof s + s.capacity();
    return n;
}

// --- GridEngine -------------------------------------------------------------------

GridEngine::GridEngine(double unitsPerPixel, int defaultColWidth, int defaultRowHeight)
    : m_unitsPerPixel(unitsPerPixel), m_defaultColWidth(defaultColWidth), m_rowHeight(defaultRowHeight) {}

void GridEngine::setSize(int rows, int cols) {
    // The store comes first, because rows(), cols() and the fixed counts used below read the new
    // dimensions from it.
    m_cells.resize(rows, cols);
    m_colWidths.resize(static_cast<size_t>(std::max(0, cols)), -1);
    m_rowHeights.resize(static_cast<size_t>(std::max(0, rows)), -1);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 1 fixed row and top row 8, shrinking to 5 rows gives top row 4.
    m_topRow = std::clamp(m_topRow, fixedRows(), std::max(fixedRows(), this->rows() - 1));
    m_leftCol = std::clamp(m_leftCol, fixedCols(), std::max(fixedCols(), this->cols() - 1));
    m_cursor = clamp(m_cursor);
    m_selEnd = clamp(m_selEnd);
}

void GridEngine::setFixedRows(int n) {
    // The count is cut to the rows present now, so the size has to be set before it.
    m_fixedRows = std::clamp(n, 0, rows());
    m_topRow = std::max(m_topRow, m_fixedRows);
}

void GridEngine::setFixedCols(int n) {
    m_fixedCols = std::clamp(n, 0, cols());
    m_leftCol = std::max(m_leftCol, m_fixedCols);
}

int GridEngine::colWidth(int col) const {
    if (col < 0 || col >= cols())
        return 0;
    int w = m_colWidths[col];
    return w < 0 ? m_defaultColWidth : w;
}

void GridEngine::setColWidth(int col, int width) {
    if (col >= 0 && col < cols())
        m_colWidths[col] = std::max(0, width);
}

int GridEngine::colWidthPixels(int col) const {
    // At 15 units per pixel a width of 100 becomes 7 pixels. A width of 0 stays 0, which hides the
    // column.
    return static_cast<int>(std::lround(colWidth(col) / m_unitsPerPixel));
}

int GridEngine::rowHeightPixels() const {
    return std::max(1, static_cast<int>(std::lround(m_rowHeight / m_unitsPerPixel)));
}

int GridEngine::rowHeight(int row) const {
    if (row < 0 || row >= rows())
        return 0;
    int h = m_rowHeights[row];
    return h < 0 ? m_rowHeight : h;
}

void GridEngine::setRowHeight(int row, int height) {
    if (row >= 0 && row < rows())
        m_rowHeights[row] = std::max(0, height);
}

int GridEngine::rowHeightPixels(int row) const {
    // A row takes at least one pixel, even with height 0.
    return std::max(1, static_cast<int>(std::lround(rowHeight(row) / m_unitsPerPixel)));
}

void GridEngine::setTopRow(int row) {
    // A row that is fixed or past the end is ignored, not clamped.
    if (row >= fixedRows() && row < rows())
        m_topRow = row;
}

void GridEngine::setLeftCol(int col) {
    if (col >= fixedCols() && col < cols())
        m_leftCol = col;
}

CellPos GridEngine::clamp(CellPos p) const {
    // An empty grid gives (0, 0), although no such cell exists.
    return {std::clamp(p.row, 0, std::max(0, rows() - 1)), std::clamp(p.col, 0, std::max(0, cols() - 1))};
}

bool GridEngine::isSelected(int row, int col) const {
    // The far corner may lie above or left of the cursor, so both directions are ordered first;
    // both corners count as selected.
    return row >= std::min(m_cursor.row, m_selEnd.row) && row <= std::max(m_cursor.row, m_selEnd.row) &&
           col >= std::min(m_cursor.col, m_selEnd.col) && col <= std::max(m_cursor.col, m_selEnd.col);
}

bool GridEngine::cellAt(int x, int y, CellPos& out) const {
    if (x < 0 || y < 0)
        return false;
    int row = -1;
    // With 1 fixed row and top row 5 the walk visits rows 0, 5, 6 and so on.
    for (int r = firstShownRow(), top = 0; r < rows(); r = nextShownRow(r)) {
        top += rowHeightPixels(r);
        if (y < top) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return false;
    int left = 0;
    for (int c = firstShownCol(); c < cols(); c = nextShownCol(c)) {
        int w = colWidthPixels(c);
        // A column of width 0 can never match, as x is already at or past its left edge.
        if (x < left + w) {
            out = {row, c};
            return true;
        }
        left += w;
    }
    return false;
}

bool GridEngine::cellRect(CellPos p, int& x, int& y, int& w, int& h) const {
    if (p.row < 0 || p.col < 0 || p.row >= rows() || p.col >= cols())
        return false;
    // Without this test a cell scrolled away would get the position of the first scrollable row or
    // column. Cells beyond the right or bottom edge of the widget still get a rectangle, as its
    // size is not known here.
    if ((p.row >= fixedRows() && p.row < m_topRow) || (p.col >= fixedCols() && p.col < m_leftCol))
        return false;
    h = rowHeightPixels(p.row);
    y = 0;
    for (int r = firstShownRow(); r < p.row; r = nextShownRow(r))
        y += rowHeightPixels(r);
    x = 0;
    for (int c = firstShownCol(); c < p.col; c = nextShownCol(c))
        x += colWidthPixels(c);
    w = colWidthPixels(p.col);
    return true;
}

} // namespace vq::grid
