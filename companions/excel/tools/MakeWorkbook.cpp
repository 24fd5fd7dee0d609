// Build tool: turns a workbook description of the source tree into the
// workbook file installed beside the program.
//   make_workbook <description> <output file>
#include <fstream>
#include <iostream>
#include <sstream>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Workbook.h"
#include "companions/excel/WorkbookDescription.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_workbook <description> <output file>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_workbook: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        std::string output = argv[2];
        std::string name = output.substr(output.rfind('/') == std::string::npos ? 0 : output.rfind('/') + 1);
        auto book = vq::excel::workbookFromDescription(text.str(), name);
        book->saveAs(output);
    } catch (const vq::excel::ExcelError& e) {
        std::cerr << "make_workbook: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
