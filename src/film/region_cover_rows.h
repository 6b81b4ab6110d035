#pragma once
// The bands of a cover worked out from a bitmap of its rows: for many
// rectangles within a narrow extent, painting them costs less than a sweep
// that walks every live rectangle at each of the many rows where one starts
// or ends.
#include <cstdint>
#include <span>

#include "film/rect.h"
#include "film/region_cover.h"

namespace qor {

// Whether painting the (non-empty) rectangles within `bounds`, their
// bounding box, is expected to cost less than sweeping them.
bool CoverRowsPay(std::span<const Rect> given, const Rect& bounds);

// Appends to the empty `cover` the bands of the union of the rectangles,
// which lie within `bounds`, through the bitmap in `cover.rowBits`.
void CoverBuildFromRows(RegionCover& cover, std::span<const Rect> given, const Rect& bounds);

}  // namespace qor
