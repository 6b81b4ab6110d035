#pragma once
// Large pictures on the processor's large pages.
#include <cstddef>

namespace qor::platform {

// Zero-filled memory for `bytes` bytes, freed with std::free, or null. A
// picture of several megabytes asks for large pages: the rows of one area
// of it lie on as many small pages as the area is high, more than the
// processor keeps translated at once, where a large page holds hundreds
// of rows.
void* AllocatePicture(size_t bytes);

}  // namespace qor::platform
