#pragma once
// The running program's own location: what is installed "beside the
// executable" (registration files, templates, add-ins) is looked up there.
#include <string>

namespace vq {
// The folder of the running executable, without a trailing '/'.
std::string programFolder();
// The running executable's own file.
std::string programPath();
} // namespace vq
