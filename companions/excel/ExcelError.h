#pragma once
// The one exception type of the workbook model: an operation that cannot be
// carried out (a file that cannot be read or written, a sheet name that is
// taken, a cell outside the sheet). The automation layer hands its text to
// the client as the description of the automation error.
#include <stdexcept>
#include <string>

namespace vq::excel {

class ExcelError : public std::runtime_error {
public:
    explicit ExcelError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace vq::excel
