/*
 * Finds the executable through the /proc/self/exe link and cuts its folder from that path.
 */
#include "platform/win32/Module.h"

#include <unistd.h>

#include <climits>

std::string vq::programFolder() {
    std::string path = programPath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string vq::programPath() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so n sets the string's length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
