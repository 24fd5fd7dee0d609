#pragma once
// The grid engine behind the grid controls: a compact store of cell texts,
// fixed (header) rows and columns, column widths and row heights in the
// façade's own unit, the first scrollable row and column shown, and the
// cursor cell with the far corner of the selection rectangle. The widget
// draws it; each façade puts its own rules on top (what a put out of range
// does, whether cells can be edited).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq::grid {

// Texts (UTF-8) of rows x columns cells in 16 bytes a cell: a text of up to
// 15 bytes lives in its cell, a longer one in an overflow table. A million
// cells of number texts take 16 MB and no allocation per cell.
class CellStore {
public:
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Changes the dimensions, keeping the texts inside both; new cells are empty.
    void resize(int rows, int cols);
    // Outside the grid: set does nothing, get answers the empty text.
    void set(int row, int col, std::string_view text);
    std::string_view get(int row, int col) const;
    void clear();
    // Bytes held (cells and overflow texts).
    size_t bytes() const;

private:
    struct Cell {
        char data[15];
        uint8_t length; // 0..15 in place; kOverflow: data holds an index of m_overflow
    };
    static constexpr uint8_t kOverflow = 0xFF;
    static_assert(sizeof(Cell) == 16);
    void release(Cell& c);

    std::vector<Cell> m_cells;
    std::vector<std::string> m_overflow;
    std::vector<uint32_t> m_freeOverflow;
    int m_rows = 0;
    int m_cols = 0;
};

struct CellPos {
    int row = 0;
    int col = 0;
    bool operator==(const CellPos&) const = default;
};

class GridEngine {
public:
    // unitsPerPixel: the façade's size unit (1 for pixels, 15 for twips at 96 dpi).
    explicit GridEngine(double unitsPerPixel = 1.0, int defaultColWidth = 64, int defaultRowHeight = 16);

    CellStore& cells() { return m_cells; }
    const CellStore& cells() const { return m_cells; }
    int rows() const { return m_cells.rows(); }
    int cols() const { return m_cells.cols(); }
    // Keeps texts, widths, the cursor and the selection inside the new size.
    void setSize(int rows, int cols);

    // The fixed rows and columns asked for, as far as the grid has them.
    int fixedRows() const { return std::min(m_fixedRows, rows()); }
    int fixedCols() const { return std::min(m_fixedCols, cols()); }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // Sizes in the façade's unit.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight() const { return m_rowHeight; }
    // A row's own height, or the default one.
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    double unitsPerPixel() const { return m_unitsPerPixel; }
    int colWidthPixels(int col) const;
    int rowHeightPixels() const;
    int rowHeightPixels(int row) const;

    // The first scrollable row and column on screen.
    int topRow() const { return m_topRow; }
    int leftCol() const { return m_leftCol; }
    void setTopRow(int row);
    void setLeftCol(int col);

    // The cursor cell and the far corner of the selection.
    CellPos cursor() const { return m_cursor; }
    CellPos selectionEnd() const { return m_selEnd; }
    void setCursor(CellPos p) { m_cursor = clamp(p); }
    void setSelectionEnd(CellPos p) { m_selEnd = clamp(p); }
    bool isSelected(int row, int col) const;

    // Where a pixel of the widget falls: a cell (headers included), or false past the last cell.
    bool cellAt(int x, int y, CellPos& out) const;
    // The pixel rectangle of a cell on screen (x, y, width, height); false when it is scrolled away.
    bool cellRect(CellPos p, int& x, int& y, int& w, int& h) const;
    // Columns on screen from the left: the fixed ones, then the scrollable ones from leftCol.
    int firstShownCol() const { return fixedCols() > 0 ? 0 : m_leftCol; }
    int nextShownCol(int col) const { return col + 1 == fixedCols() ? m_leftCol : col + 1; }
    int firstShownRow() const { return fixedRows() > 0 ? 0 : m_topRow; }
    int nextShownRow(int row) const { return row + 1 == fixedRows() ? m_topRow : row + 1; }

private:
    CellPos clamp(CellPos p) const;

    CellStore m_cells;
    std::vector<int> m_colWidths; // -1: the default width
    std::vector<int> m_rowHeights; // -1: the default height
    double m_unitsPerPixel;
    int m_defaultColWidth;
    int m_rowHeight;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_topRow = 0;
    int m_leftCol = 0;
    CellPos m_cursor;
    CellPos m_selEnd;
};

} // namespace vq::grid
