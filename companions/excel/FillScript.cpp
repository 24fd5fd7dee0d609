#include "companions/excel/FillScript.h"

#include <sstream>

#include "companions/excel/CellAddress.h"
#include "companions/excel/ExcelError.h"
#include "companions/excel/Sheet.h"
#include "companions/excel/WorkbookDescription.h"

namespace vq::excel {

std::vector<std::vector<FillEntry>> parseFillScript(const std::string& text) {
    std::vector<std::vector<FillEntry>> groups(1);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "---") {
            if (!groups.back().empty())
                groups.emplace_back();
            continue;
        }
        size_t bang = line.rfind('!', line.find(" ="));
        size_t equals = line.find(" =");
        auto cell = bang == std::string::npos || equals == std::string::npos || equals < bang
                        ? std::nullopt
                        : parseCellName(line.substr(bang + 1, equals - bang - 1));
        if (!cell)
            throw ExcelError("Fill script, line " + std::to_string(number) +
                             ": expected \"Sheet!A1 = text\".");
        // The text starts after " =" and the one blank that follows it, when there is one.
        size_t start = equals + 2 < line.size() && line[equals + 2] == ' ' ? equals + 3 : equals + 2;
        std::string value = unescapeDescriptionText(line.substr(start));
        // Refused here rather than when the window types it in, where nobody would see why.
        if (!fitsInCell(value))
            throw ExcelError("Fill script, line " + std::to_string(number) +
                             ": the text is longer than a cell holds (" + std::to_string(kMaxCellTextLength) +
                             " characters).");
        groups.back().push_back(FillEntry{line.substr(0, bang), cell->row1, cell->col1, std::move(value)});
    }
    if (groups.back().empty())
        groups.pop_back();
    return groups;
}

} // namespace vq::excel
