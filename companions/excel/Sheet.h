#pragma once
// One worksheet of the workbook model: sparse cells (text and interior
// colour index), column widths, whole-row insertion and deletion, blocks
// copied and pasted, and the chart shapes drawn on it. A sheet belongs to at most one workbook;
// once it is deleted, or its workbook closed, workbook() is null and the
// clients that still hold it find it gone.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "companions/excel/CellAddress.h"
#include "companions/excel/Palette.h"

namespace vq::excel {

// The longest text a cell holds, in UTF-16 units.
constexpr size_t kMaxCellTextLength = 32767;

// Column widths are counted, as spreadsheets count them, in widths of the
// default font's digit "0" (plus a few pixels of cell padding when drawn).
constexpr double kDefaultColumnWidth = 8.43;
constexpr double kMaxColumnWidth = 255;

// Pixels of a column of that width with a digit "0" of digitPixels and 5
// pixels of padding (a column narrower than one digit shrinks its padding
// with it), and the width back from pixels. The default font of workbook
// files has a digit of 7 pixels; the window passes the digit of its font.
constexpr double kFileDigitPixels = 7;
int columnWidthPixels(double width, double digitPixels = kFileDigitPixels);
double columnWidthOfPixels(int pixels, double digitPixels = kFileDigitPixels);
// The width from the width attribute of a file's column, which counts the padding in.
double columnWidthFromFile(double fileWidth);

// Rows are this many pixels high on the screen, on paper and in the charts of a saved file.
constexpr int kSheetRowPixels = 20;

struct Cell {
    std::string text;
    int colorIndex = kNoColor; // 1 .. 56, or kNoColor
    // What a file gave beside the value, kept so that a workbook saved again keeps it: the number format
    // code ("0%", "yyyy-mm-dd"; empty for General), the formula (without its '=') whose cached value is
    // the text, and whether a text that reads as a number was stored as a text.
    std::string numberFormat;
    std::string formula;
    bool storedAsText = false;

    bool isEmpty() const { return text.empty() && colorIndex == kNoColor && formula.empty(); }
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A block of cells taken off a sheet, as the clipboard holds it. Offsets are
// 0-based from the block's top-left cell; a block of whole rows has every
// column of its rows.
struct CellBlock {
    int rows = 0;
    int columns = 0;
    bool wholeRows = false;
    std::map<std::pair<int, int>, Cell> cells;
};

enum class ChartKind { Line, Column };

struct ChartSeries {
    std::string name;
    SheetRef values;
    friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

// A chart drawn over the cells: anchored at a cell, sized in cells, with its
// categories and series referring to ranges of the workbook's sheets.
struct Chart {
    uint64_t id = 0; // given by the sheet that holds it
    ChartKind kind = ChartKind::Line;
    std::string title;
    std::string categoryTitle; // the title of the category (x) axis
    std::string valueTitle;    // the title of the value (y) axis
    int row = 1;
    int col = 1;
    int widthColumns = 8;
    int heightRows = 15;
    std::optional<SheetRef> categories;
    std::vector<ChartSeries> series;
};

class Workbook;

class Sheet {
public:
    explicit Sheet(std::string name) : m_name(std::move(name)) {}
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const std::string& name() const { return m_name; }
    Workbook* workbook() const { return m_workbook; }

    const Cell* cell(int row, int col) const;
    std::string text(int row, int col) const;
    int colorIndex(int row, int col) const;

    // Throws ExcelError for a cell outside the sheet or a text that is too long.
    // An empty text empties the cell (its colour and number format stay); a
    // formula the cell had is replaced by the text.
    void setText(int row, int col, std::string text);
    // kNoColor (or xlColorIndexNone) removes the colour; other indexes must be 1 .. 56.
    void setColorIndex(const CellRect& rect, int colorIndex);
    // Sets a whole cell without checks of the text (readers of files).
    void putCell(int row, int col, Cell cell);
    void clear(const CellRect& rect);
    // Empties the texts of a block and keeps its colours, as the Delete key does.
    void clearTexts(const CellRect& rect);

    // kDefaultColumnWidth for a column that has none of its own.
    double columnWidth(int col) const;
    // Throws ExcelError for a column outside the sheet or a width outside 0 .. kMaxColumnWidth;
    // kDefaultColumnWidth removes the column's own width.
    void setColumnWidth(int col, double width);
    const std::map<int, double>& columnWidths() const { return m_columnWidths; }

    CellBlock copyBlock(const CellRect& rect) const;
    CellBlock copyRows(int firstRow, int lastRow) const;
    // Pastes values and colours with the block's top-left at (row, col); the
    // block's empty cells empty the cells they land on. Whole rows land in column 1.
    void paste(const CellBlock& block, int row, int col);

    // Whole rows: the rows below move up or down; charts anchored below move with them.
    void deleteRows(int firstRow, int lastRow);
    void insertRows(int beforeRow, int count);
    void insertRows(int beforeRow, const CellBlock& rows);

    int lastRow() const;
    int lastColumn() const;
    size_t cellCount() const;
    // Every non-empty cell, row by row.
    void forEachCell(const std::function<void(int row, int col, const Cell& cell)>& visit) const;

    const std::vector<Chart>& charts() const { return m_charts; }
    uint64_t addChart(Chart chart);
    bool removeChart(uint64_t id);
    size_t removeCharts(const std::function<bool(const Chart&)>& which);

    // Cells, column widths and charts of another sheet (charts get new ids); the name stays.
    void copyContentFrom(const Sheet& other);
    // Takes another sheet's cells, widths and charts, leaving it empty (re-reading a file).
    void takeContentFrom(Sheet& other);

private:
    friend class Workbook;
    void changed();
    void shiftRows(int fromRow, int delta);

    std::string m_name;
    Workbook* m_workbook = nullptr; // not owned: the workbook that lists this sheet
    std::map<int, std::map<int, Cell>> m_rows;
    // The row setText wrote last, while m_lastRowValid; every removal of rows forgets it.
    std::map<int, std::map<int, Cell>>::iterator m_lastRow;
    bool m_lastRowValid = false;
    void forgetLastRow() { m_lastRowValid = false; }
    std::map<int, double> m_columnWidths;
    std::vector<Chart> m_charts;
};

// Length of a UTF-8 text in UTF-16 units.
size_t utf16Length(const std::string& text);
// Whether a cell holds the text: at most kMaxCellTextLength UTF-16 units. A text of no more
// bytes than the limit has no more UTF-16 units either.
inline bool fitsInCell(const std::string& text)
{
    return text.size() <= kMaxCellTextLength || utf16Length(text) <= kMaxCellTextLength;
}

} // namespace vq::excel
