#pragma once
// Writing a buffer whole to an open file: the one way the platform and the
// companions put bytes into files, and the test seam of a disk that fills up.
#include <cstddef>
#include <optional>

namespace vq {

// Writes every byte (again after an interruption); false, with errno set, when the system refuses one.
bool writeWhole(int fd, const void* data, size_t size);

// Test seam: from now on, writes through writeWhole fail with ENOSPC once this many more bytes have been
// written, as on a full disk (the bytes before the limit reach the file); nullopt lets every write through.
void failWritesAfter(std::optional<size_t> bytes);

} // namespace vq
