#pragma once
// The text form in which the program's own workbooks (the result template and
// the add-in) are kept in the source tree and turned into files by the build:
//
//   # comment
//   sheet VQLT_INPUT            starts the next sheet
//   B20 = 入力パワー名           a cell's text, verbatim after "= " ("\n" is a line feed)
//   C16:AP16 = ﾘｰｸ{n}           every cell of a range; {n} counts 1, 2, ... row by row
//   B24:B44 list 100 125 160    one blank-separated item per cell, row by row
//   B10:D10 colour 19           interior colour index of a range
//   C:V width 14                width of columns (or of one, "B width 24") in characters
//   active VQLT_INPUT           the sheet shown first
#include <memory>
#include <string>

namespace vq::excel {

class Workbook;

// A text as written in a description: "\n" stands for a line feed, "\x" for x.
std::string unescapeDescriptionText(const std::string& text);

// Builds a workbook (not yet saved) from the text; throws ExcelError naming the
// line of the first mistake.
std::unique_ptr<Workbook> workbookFromDescription(const std::string& text, const std::string& name);

} // namespace vq::excel
