#pragma once
// Writing a buffer whole to an open file: the one way the platform and the
// companions put bytes into files, and the test seam of a disk that fills up.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// Writes every byte (again after an interruption); false, with errno set, when the system refuses one.
bool writeWhole(int fd, const void* data, size_t size);

// Puts the content into the file whole or not at all: a temporary file beside it, flushed to disk and
// given the old file's permissions (the usual ones for a new file), is renamed over it, and the folder is
// flushed after. False, with errno set and the temporary file gone, when a step fails; tempCreated then
// says whether the temporary file could be made at all.
bool writeFileAtomically(const std::string& path, std::string_view content, bool* tempCreated = nullptr);

// Test seam: from now on, writes through writeWhole fail with ENOSPC once this many more bytes have been
// written, as on a full disk (the bytes before the limit reach the file); nullopt lets every write through.
void failWritesAfter(std::optional<size_t> bytes);

} // namespace vq
