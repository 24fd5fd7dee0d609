/*
 * Writes buffers to descriptors completely, and replaces files by writing a temporary one and
 * renaming it. The replacing function goes through the plain writer, so the byte limit that tests
 * set applies to both. Failures return false with errno describing the step that failed.
 */
#include "platform/win32/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

std::optional<size_t> g_bytesLeft; // set by the test seam only

} // namespace

bool vq::writeWhole(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    // With a limit of 10 and a size of 16, 10 bytes are written and the 6 left in size give ENOSPC
    // below.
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

bool vq::writeFileAtomically(const std::string& path, std::string_view content, bool* tempCreated) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Same folder as the target, because rename cannot cross file systems.
    std::string temp = folder + "/." + base + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (tempCreated)
        *tempCreated = fd >= 0;
    if (fd < 0)
        return false;
    bool written = writeWhole(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    // Kept now, since close and stat may change errno.
    int error = errno;
    ::close(fd);
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it; 022 turns 0666 into 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (!written || ::chmod(temp.c_str(), mode) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (written)
            error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void vq::failWritesAfter(std::optional<size_t> bytes) {
    g_bytesLeft = bytes;
}
