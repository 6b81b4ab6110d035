#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace qor::platform {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

void* AllocatePicture(size_t bytes) {
    // calloc hands out zeroed pages; no second pass over fresh memory.
    if (bytes < 2 * kLargePage) return std::calloc(bytes, 1);
    // Whole large pages, advised before the first touch (the clearing), so
    // that the first touch brings them in. A refused advice costs nothing.
    const size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* memory = std::aligned_alloc(kLargePage, rounded);
    if (memory == nullptr) return std::calloc(bytes, 1);
    madvise(memory, rounded, MADV_HUGEPAGE);
    std::memset(memory, 0, bytes);
    return memory;
}

}  // namespace qor::platform
