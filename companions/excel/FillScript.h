#pragma once
// The fill script of unattended runs: what an engineer would type into the
// stand-in spreadsheet's window, as lines "Sheet!B10 = text" in groups
// separated by lines "---". Empty lines and lines starting with '#' are
// comments; "\n" in a text stands for a line feed.
#include <string>
#include <vector>

namespace vq::excel {

struct FillEntry {
    std::string sheet;
    int row = 0;
    int col = 0;
    std::string text;
};

// Reads a fill script; throws ExcelError naming the line of a mistake.
std::vector<std::vector<FillEntry>> parseFillScript(const std::string& text);

} // namespace vq::excel
