// A dirty-region insertion whose memory runs out part-way leaves the list and
// its index exactly as they were, at whichever allocation it fails; the next
// insertion then works on them as usual. This program replaces the global
// operator new so that a chosen allocation fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "film/region.h"
#include "region_checks.h"

namespace {

// Allocations left before one fails; negative: none fails.
long gAllocationsLeft = -1;
bool gFailed = false;

}  // namespace

void* operator new(std::size_t size) {
    if (gAllocationsLeft == 0) {
        gAllocationsLeft = -1;
        gFailed = true;
        throw std::bad_alloc();
    }
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Every form that pairs with the plain delete comes from here, so that a
// sanitizer's own forms never meet this delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Out of line: inlined into a new-expression, free() would look mismatched.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace regioncheck;

const Rect kOwner{0, 0, 700, 500};

// Fragments spread over many grid cells, each cell's memory fitted to it.
std::vector<Box> Scene() {
    std::vector<Box> added;
    for (int32_t i = 0; i < 12; ++i) added.push_back({i * 37, i * 23, i * 37 + 90, i * 23 + 70});
    return added;
}

// Adds the scene's fragments to the region; the plain pass's list of them.
std::vector<Box> AddScene(Region& region) {
    std::vector<Box> reference;
    for (const Box& b : Scene()) {
        qor::RegionAdd(region.list, R(b), kOwner);
        reference = ReferenceAdd(reference, R(b), kOwner);
    }
    return reference;
}

// Failing the first, second, ... allocation of insertions that split many
// rectangles into pieces over fresh cells, until one needs no more.
TEST(RegionAllocFailureTest, AFailedInsertionChangesNothing) {
    const Rect additions[] = {{20, 10, 400, 300}, {0, 200, 700, 230}, {333, 0, 351, 500}, {-5, -5, 705, 505}};
    for (const Rect& add : additions) {
        for (long failAt = 0;; ++failAt) {
            Region region;
            const std::vector<Box> reference = AddScene(region);
            const std::vector<Box> before = Contents(region.list);
            ASSERT_EQ(before, reference);

            gFailed = false;
            gAllocationsLeft = failAt;
            qor::RegionAdd(region.list, add, kOwner);
            gAllocationsLeft = -1;

            const std::vector<Box> expected = gFailed ? before : ReferenceAdd(before, add, kOwner);
            ASSERT_EQ(Contents(region.list), expected) << "allocation " << failAt << " failed: " << gFailed;
            ExpectIndexExact(region.list);
            // Still a working list: one more insertion gives the plain pass's list.
            const Rect more{300, 250, 650, 480};
            qor::RegionAdd(region.list, more, kOwner);
            ASSERT_EQ(Contents(region.list), ReferenceAdd(expected, more, kOwner))
                << "after allocation " << failAt;
            ExpectIndexExact(region.list);
            if (::testing::Test::HasFailure() || !gFailed) break;
        }
    }
}

// The same failures when the insertions happen as the list is read: the
// rectangle whose insertion fails is the only one missing, and the list and
// its index are otherwise exactly those of the plain pass.
TEST(RegionAllocFailureTest, AFailureWhileReadingLosesOnlyThatRectangle) {
    const Rect additions[] = {
        {20, 10, 400, 300}, {0, 200, 700, 230}, {333, 0, 351, 500}, {100, 90, 500, 120}};
    for (long failAt = 0;; ++failAt) {
        Region region;
        const std::vector<Box> before = AddScene(region);
        ASSERT_EQ(Contents(region.list), before);
        for (const Rect& add : additions) qor::RegionAdd(region.list, add, kOwner);

        gFailed = false;
        gAllocationsLeft = failAt;
        qor::RegionCount(region.list);
        gAllocationsLeft = -1;
        const std::vector<Box> got = Contents(region.list);

        // Without a failure every addition is in; with one, all but one of them.
        bool matched = false;
        for (size_t skipped = 0; skipped <= std::size(additions) && !matched; ++skipped) {
            if (!gFailed && skipped < std::size(additions)) continue;
            std::vector<Box> expected = before;
            for (size_t i = 0; i < std::size(additions); ++i)
                if (i != skipped) expected = ReferenceAdd(expected, additions[i], kOwner);
            matched = got == expected;
        }
        ASSERT_TRUE(matched) << "allocation " << failAt << " failed: " << gFailed;
        ExpectIndexExact(region.list);
        if (!gFailed) break;
    }
}

}  // namespace
