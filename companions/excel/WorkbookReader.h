#pragma once
// Reads an Office Open XML workbook into the model: the sheets in order with
// their cell texts (numbers as their shortest text, or the exact text kept in
// the meta sheet), interior colours mapped to palette indexes, the active
// sheet, and the charts that the meta sheet describes.
#include <string>
#include <string_view>

namespace vq::excel {

class Workbook;

// Fills an empty workbook from a file. Throws ExcelError, naming the file and
// the reason, when the file is missing, is not such a workbook or is damaged.
void readWorkbookFile(const std::string& path, Workbook& book);
// The same for a file's bytes in memory; label stands for the file in messages.
void readWorkbookBytes(std::string_view bytes, const std::string& label, Workbook& book);

} // namespace vq::excel
