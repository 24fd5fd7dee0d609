#pragma once
// The hidden sheet of a workbook file that carries what its cells cannot:
// the charts drawn on the sheets (kind, anchor, size, title, categories and
// series as references) and the exact texts of cells written as numbers
// whose text is not the number's own shortest form ("  100", "1.50"). Its
// rows are plain texts, so that a workbook saved by another spreadsheet
// program still carries them:
//   chart  | sheet | line or column | row | column | width | height | title | categories
//          | category axis title | value axis title
//   series | name  | values
//   text   | sheet | cell          | text
#include <string>
#include <vector>

namespace vq::excel {

class Sheet;
class Workbook;

using MetaRecord = std::vector<std::string>;

// The records of a workbook, in sheet order; empty when it needs none.
std::vector<MetaRecord> metaRecords(const Workbook& book);
// Applies the records read back from a file's meta sheet; records that do not
// fit (an unknown sheet, a cell whose number was changed) are left out.
void applyMetaSheet(const Sheet& meta, Workbook& book);

} // namespace vq::excel
