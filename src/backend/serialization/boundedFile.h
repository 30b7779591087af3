#pragma once

// The one way a file from outside is read: only a regular file is opened (a FIFO, a device or a
// folder is refused before it is opened, so nothing waits for a writer), and it is read up to a
// size bound at most, so a file past the bound costs the bound's worth of memory at most and is
// refused as too large.

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace backend::serialization
