#pragma once

// Limits shared by the readers of files that come from outside (imports).

#include <cstdint>

namespace backend::serialization {

// Files larger than this are refused before they are read, with kFileTooLargeMessage.
inline constexpr std::int64_t kMaxImportFileBytes = 64LL * 1024 * 1024;
inline constexpr const char* kFileTooLargeMessage = "File is too large.";

}  // namespace backend::serialization
