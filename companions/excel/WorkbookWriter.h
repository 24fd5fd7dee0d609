#pragma once
// Writes the model as an Office Open XML workbook: cells (numbers as numbers),
// interior colours as solid fills of the palette colour, the active sheet,
// the charts as native charts, and the meta sheet (hidden, last). The file
// is written whole or not at all: a temporary file beside it, flushed to
// disk, then renamed over the old one.
#include <string>

namespace vq::excel {

class Workbook;

// Throws ExcelError when the file cannot be written; the old file is then untouched.
void writeWorkbookFile(const Workbook& book, const std::string& path);

} // namespace vq::excel
