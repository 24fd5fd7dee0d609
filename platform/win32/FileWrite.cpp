#include "platform/win32/FileWrite.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

std::optional<size_t> g_bytesLeft; // set by the test seam only

} // namespace

bool vq::writeWhole(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t allowed = g_bytesLeft ? std::min(size, *g_bytesLeft) : size;
    while (allowed > 0) {
        ssize_t n = ::write(fd, p, allowed);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        allowed -= static_cast<size_t>(n);
        size -= static_cast<size_t>(n);
        if (g_bytesLeft)
            *g_bytesLeft -= static_cast<size_t>(n);
    }
    if (size > 0) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

void vq::failWritesAfter(std::optional<size_t> bytes) {
    g_bytesLeft = bytes;
}
