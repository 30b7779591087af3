#pragma once

// Gives the memory the allocator keeps from freed blocks back to the system, after a large part
// of what the program held (a document's trees, a history) was freed at once.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ui::memoryRelease {

inline void giveFreedMemoryBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace ui::memoryRelease
