#pragma once
// Blocks of cells as text on the clipboard, the way spreadsheets exchange
// them with other programs: cells separated by tabs, rows ended by line
// feeds; a cell holding a tab, a line break or a leading quote is quoted,
// with its quotes doubled. Reading accepts "\r\n" as well.
#include <string>
#include <vector>

#include "companions/excel/CellAddress.h"

namespace vq::excel {

class Sheet;

// The rows of a clipboard text; the line break after the last row ends it and adds no row.
std::vector<std::vector<std::string>> parseTabSeparated(const std::string& text);

// The texts of a block of a sheet, each row ended by "\n".
std::string tabSeparatedText(const Sheet& sheet, const CellRect& rect);

// Writes the rows cell by cell with the first at (row, col); an empty field
// empties its cell's text. Throws ExcelError, before changing anything, when
// the block does not fit on the sheet or a text is too long for a cell.
// Returns the block of cells written.
CellRect pasteTabSeparated(Sheet& sheet, int row, int col, const std::string& text);

} // namespace vq::excel
