#pragma once
// Cell positions of the workbook model: 1-based (row, column) as the clients
// give them, rectangles of cells, and the A1-style names of cells, ranges and
// references to ranges on other sheets ("'VQLT_DATA'!K6:K26").
#include <optional>
#include <string>
#include <string_view>

namespace vq::excel {

// The limits of an Office Open XML sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct CellRect {
    int row1 = 1;
    int col1 = 1;
    int row2 = 1;
    int col2 = 1;

    int rows() const { return row2 - row1 + 1; }
    int columns() const { return col2 - col1 + 1; }
    bool contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
    bool isSingleCell() const { return row1 == row2 && col1 == col2; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

bool isValidCell(int row, int col);

// "A", "Z", "AA", ... "XFD" for columns 1 .. kMaxColumns.
std::string columnLetters(int col);
// "B3"; the rectangle as "B3" for one cell or "B3:D7".
std::string cellName(int row, int col);
std::string rectName(const CellRect& rect);

// Parses "B3", "$B$3", "b3"; nullopt for anything else or a cell outside the sheet.
std::optional<CellRect> parseCellName(std::string_view text);
// Parses "B3" or "B3:D7" (either corner first); the result is normalised.
std::optional<CellRect> parseRectName(std::string_view text);

// The smallest rectangle holding both.
CellRect boundingRect(const CellRect& a, const CellRect& b);

// A rectangle on a named sheet, as a series of a chart refers to it.
struct SheetRef {
    std::string sheet;
    CellRect rect;
    friend bool operator==(const SheetRef&, const SheetRef&) = default;
};

// "'VQLT_DATA'!K6:K26" (the sheet name always quoted, quotes doubled).
std::string sheetRefText(const SheetRef& ref);
// Accepts the quoted and the bare form, with or without a leading '=' and '$' signs.
std::optional<SheetRef> parseSheetRef(std::string_view text);

} // namespace vq::excel
