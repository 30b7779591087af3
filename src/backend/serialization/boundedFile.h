#pragma once

// The one way a file from outside is read: only a regular file is opened (a FIFO, a device or a
// folder is refused before it is opened, so nothing waits for a writer), and it is read up to a
// size bound at most, so a file past the bound costs the bound's worth of memory at most and is
// refused as too large.

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backend/serialization/importLimits.h"

namespace backend::serialization {

inline constexpr const char* kFileNotOpenedMessage = "File could not be opened for reading.";
inline constexpr const char* kNotRegularFileMessage = "This is not a regular file.";

// Why the file at `path` (in the file system's encoding) cannot be read as a regular file:
// kFileNotOpenedMessage when it does not exist or cannot be looked at, kNotRegularFileMessage for
// a FIFO, a device, a socket or a folder (a link counts as what it points to); nothing for a
// regular file. Never opens the file.
std::optional<std::string> regularFileProblem(const std::string& path);

// The bytes of the regular file at `path`. Throws backend::exception::FileReadError with
// kFileNotOpenedMessage when it cannot be opened or read, kNotRegularFileMessage when it is not a
// regular file (checked before it is opened and again on the opened file, which is opened without
// waiting, so a FIFO put in its place never blocks) and kFileTooLargeMessage when it holds more
// than `maxBytes` bytes (reported before reading, or found by reading one byte beyond the bound).
std::string readBoundedFile(const std::string& path, std::int64_t maxBytes = kMaxImportFileBytes);

// The rest of the stream, in blocks (not byte by byte), appended to `bytes`; at most `maxBytes`
// bytes and one more, so a caller tells a longer stream by the size.
template <typename Bytes>
void appendStream(std::istream& stream, Bytes& bytes,
                  std::int64_t maxBytes = std::numeric_limits<std::int64_t>::max() - 1) {
    char block[64 * 1024];
    std::int64_t taken = 0;
    while (taken <= maxBytes && stream) {
        const std::int64_t wanted =
            std::min<std::int64_t>(static_cast<std::int64_t>(sizeof block), maxBytes + 1 - taken);
        stream.read(block, static_cast<std::streamsize>(wanted));
        const std::streamsize got = stream.gcount();
        if (got <= 0) break;
        bytes.insert(bytes.end(), block, block + got);
        taken += got;
    }
}

}  // namespace backend::serialization
