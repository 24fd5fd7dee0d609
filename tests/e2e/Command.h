#pragma once
// Runs a shell command for the end-to-end tests: what it prints on its
// standard output, and its exit status (-1 when it did not end normally).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace vq::e2e {

inline std::pair<std::string, int> runCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {"", -1};
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace vq::e2e
