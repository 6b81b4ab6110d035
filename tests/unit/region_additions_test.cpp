// A dirty region records its additions and works the list out when it is
// read: every way of reading it sees the list that inserting each rectangle
// at once gives, whenever it reads and whatever came between, and the union
// read without working the list out is the list's union.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "film/rect.h"
#include "film/region.h"
#include "film/region_store.h"
#include "region_checks.h"

namespace {

using namespace regioncheck;

constexpr int32_t kMaxW = 48, kMaxH = 36;
using Bitmap = std::vector<std::vector<bool>>;

Bitmap Paint(const std::vector<Rect>& rects) {
    Bitmap map(kMaxH, std::vector<bool>(kMaxW, false));
    for (const Rect& r : rects)
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, kMaxH); ++y)
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, kMaxW); ++x) map[y][x] = true;
    return map;
}

std::vector<Rect> Rects(const std::vector<Box>& boxes) {
    std::vector<Rect> out;
    for (const Box& b : boxes) out.push_back(R(b));
    return out;
}

// What composition reads, checked before anything works the list out: the
// emptiness, the bounding box and the union of the parts are the list's.
void ExpectUnionOf(const RegionList& list, const std::vector<Box>& reference) {
    ASSERT_EQ(qor::RegionIsEmpty(list), reference.empty());
    Rect box{kMaxW, kMaxH, 0, 0};
    for (const Box& b : reference) qor::RectUnion(box, R(b));
    if (!reference.empty()) {
        EXPECT_EQ(B(qor::RegionBounds(list)), B(box));
    }
    const qor::RegionParts parts = qor::RegionUnionParts(list);
    std::vector<Rect> all(parts.listed.begin(), parts.listed.end());
    all.insert(all.end(), parts.added.begin(), parts.added.end());
    for (const Rect& r : all) ASSERT_FALSE(qor::RectIsEmpty(r)) << "an empty part";
    EXPECT_EQ(Paint(all), Paint(Rects(reference)));
}

// Random additions of every kind the early exits care for (the whole area,
// rectangles inside the one before, owners that shrink and grow), read
// now and then in every way a reader can, against the plain pass.
TEST(RegionAdditionsTest, ReadsSeeTheListOfImmediateInsertion) {
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int32_t> x(-6, kMaxW + 2), y(-6, kMaxH + 2), side(1, 20), pick(0, 19);
    for (int round = 0; round < 400; ++round) {
        Region region, other;
        std::vector<Box> reference, otherReference;
        Rect owner{0, 0, kMaxW, kMaxH};
        Rect last{0, 0, 0, 0};
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", step " << step);
            const int32_t what = pick(rng);
            if (what == 0) {  // the owner changes size; what is stored stays as it was
                owner = {0, 0, std::uniform_int_distribution<int32_t>(8, kMaxW)(rng),
                         std::uniform_int_distribution<int32_t>(8, kMaxH)(rng)};
                continue;
            }
            Rect r;
            if (what == 1) {
                r = {-1, -1, kMaxW + 1, kMaxH + 1};  // more than the whole area
            } else if (what == 2) {
                r = owner;  // the whole area
            } else if (what == 4 && !reference.empty()) {
                // Around everything so far, sharing three of its edges, or all four.
                r = R(reference.front());
                for (const Box& b : reference) qor::RectUnion(r, R(b));
                if (pick(rng) % 2) r.bottom += 3;
            } else if (what == 3 && !qor::RectIsEmpty(last)) {
                r = {last.left + 1, last.top + 1, last.right - 1, last.bottom};  // inside the one before
            } else {
                const int32_t l = x(rng), t = y(rng);
                r = {l, t, l + side(rng), t + side(rng)};
            }
            last = r;
            qor::RegionAdd(region.list, r, owner);
            reference = ReferenceAdd(reference, r, owner);
            ExpectUnionOf(region.list, reference);

            switch (pick(rng)) {
                case 0:
                    EXPECT_EQ(Contents(region.list), reference);
                    break;
                case 1:
                    EXPECT_EQ(qor::RegionCount(region.list), static_cast<int32_t>(reference.size()));
                    break;
                case 2: {
                    const Rect* rects = qor::RegionRects(region.list);
                    std::vector<Box> got;
                    for (size_t i = 0; i < reference.size(); ++i) got.push_back(B(rects[i]));
                    EXPECT_EQ(got, reference);
                    break;
                }
                case 3: {
                    Rect first;
                    qor::RegionGetRect(region.list, 0, first);
                    const Box expected = reference.empty() ? Box{0, 0, 0, 0} : reference.front();
                    EXPECT_EQ(B(first), expected);
                    break;
                }
                case 4: {  // a source for another list, which takes its rectangles in order
                    const Rect offset{3, -2, 0, 0};
                    qor::RegionAddList(other.list, region.list, offset, owner);
                    for (const Box& b : reference)
                        otherReference =
                            ReferenceAdd(otherReference, {b[0] + 3, b[1] - 2, b[2] + 3, b[3] - 2}, owner);
                    ExpectUnionOf(other.list, otherReference);
                    EXPECT_EQ(Contents(other.list), otherReference);
                    break;
                }
                case 5: {  // its own source: each rectangle read as the list then stands
                    const Rect offset{1, 1, 0, 0};
                    qor::RegionAddList(region.list, region.list, offset, owner);
                    const std::vector<Box> before = reference;
                    for (size_t i = 0; i < before.size(); ++i) {
                        const Box b = i < reference.size() ? reference[i] : Box{0, 0, 0, 0};
                        reference = ReferenceAdd(reference, {b[0] + 1, b[1] + 1, b[2] + 1, b[3] + 1}, owner);
                    }
                    EXPECT_EQ(Contents(region.list), reference);
                    break;
                }
                case 6:
                    qor::RegionClear(region.list);
                    reference.clear();
                    ExpectUnionOf(region.list, reference);
                    break;
                default:
                    break;  // more additions before the next read
            }
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_EQ(Contents(region.list), reference);
        ExpectIndexExact(region.list);
    }
}

// A host that adds without ever redrawing keeps bounded memory: the
// additions not yet inserted stay in proportion to what the list can hold,
// and the list read at the end is still the plain pass's.
TEST(RegionAdditionsTest, AddingForeverKeepsBoundedMemory) {
    constexpr int32_t kSide = 32;  // a list of at most kSide * kSide rectangles
    const Rect owner{0, 0, kSide, kSide};
    std::mt19937 rng(99);
    std::uniform_int_distribution<int32_t> at(-2, kSide), side(1, 6);
    Region region;
    std::vector<Box> reference;
    size_t mostHeld = 0;
    for (int step = 0; step < 60000; ++step) {
        const int32_t l = at(rng), t = at(rng);
        const Rect r{l, t, l + side(rng), t + side(rng)};
        qor::RegionAdd(region.list, r, owner);
        reference = ReferenceAdd(reference, r, owner);
        if (region.list.store != nullptr) mostHeld = std::max(mostHeld, region.list.store->added.capacity());
        if (step % 30000 == 29999) {  // a clear, so that the list does not settle as the whole area
            EXPECT_EQ(Contents(region.list), reference) << "step " << step;
            qor::RegionClear(region.list);
            reference.clear();
        }
    }
    EXPECT_EQ(Contents(region.list), reference);
    EXPECT_LE(mostHeld, size_t{16384}) << "rectangles held without being inserted";
}

}  // namespace
