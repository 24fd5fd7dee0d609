// Reads arbitrary bytes as the stand-in spreadsheet's fill script, then types
// what it read into a workbook as the window would. A bad script must end in
// an ExcelError, never in a crash, a hang or a leak; what it accepts must fit
// the cells it names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "companions/excel/ExcelError.h"
#include "companions/excel/FillScript.h"
#include "companions/excel/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<vq::excel::FillEntry>> groups;
    try {
        groups = vq::excel::parseFillScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vq::excel::ExcelError&) {
        return 0;
    }
    vq::excel::Workbook book("Book1");
    book.insertSheet(0, "VQLT_INPUT");
    for (const auto& group : groups)
        for (const vq::excel::FillEntry& entry : group)
            if (auto sheet = book.findSheet(entry.sheet))
                sheet->setText(entry.row, entry.col, entry.text); // what was read fits a cell
    return 0;
}
