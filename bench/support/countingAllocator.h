#pragma once

// A counting global allocator for the benchmarks that report memory: every allocation carries
// its size in a header. Include it in exactly one file of a benchmark binary.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace benchSupport {

inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> allocatedBytes{0};
// The highest liveBytes since the last resetPeak.
inline std::atomic<long long> peakBytes{0};

inline void resetPeak() {
    peakBytes = liveBytes.load();
}

constexpr std::size_t kAllocationHeader = alignof(std::max_align_t);

inline void* countedAllocate(std::size_t size) {
    void* block = std::malloc(size + kAllocationHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const long long live = liveBytes += static_cast<long long>(size);
    allocatedBytes += static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kAllocationHeader;
}

inline void countedFree(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kAllocationHeader;
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace benchSupport

void* operator new(std::size_t size) {
    return benchSupport::countedAllocate(size);
}
void* operator new[](std::size_t size) {
    return benchSupport::countedAllocate(size);
}
void operator delete(void* pointer) noexcept {
    benchSupport::countedFree(pointer);
}
void operator delete[](void* pointer) noexcept {
    benchSupport::countedFree(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    benchSupport::countedFree(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    benchSupport::countedFree(pointer);
}
