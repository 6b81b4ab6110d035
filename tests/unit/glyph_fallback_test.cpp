// Glyphs a face lacks, taken from another installed face: the choice goes by
// fontconfig's charsets, is made once per character, and is used only while
// the fallback is on.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/font.h"
#include "platform/font_faces.h"
#include "platform/gdi.h"

namespace {

using namespace qor::platform;

constexpr uint32_t kSum = 0x2211;          // N-ary summation, which IPAGothic lacks
constexpr uint32_t kSumShiftJis = 0x8794;  // its code in CP932

TEST(GlyphFallback, ChoosesAFaceThatHasTheCharacterOnce) {
    std::lock_guard guard(FontLock());
    FT_Face primary = LookUpFace("IPAGothic", 0, false);
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(FT_Get_Char_Index(primary, kSum), 0u) << "the test needs a face without U+2211";
    FT_Face chosen = LookUpFallbackFace(kSum);
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(FT_Get_Char_Index(chosen, kSum), 0u);
    const uint64_t searches = FallbackSearchCount();
    EXPECT_EQ(LookUpFallbackFace(kSum), chosen);
    EXPECT_EQ(FallbackSearchCount(), searches);
}

TEST(GlyphFallback, LendsTheGlyphOnlyWhileOn) {
    Handle font = CreateFontA(24, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 4, 0, 0, 0x10, "IPAGothic");
    ASSERT_NE(font, kNoHandle);
    Handle dc = CreateCompatibleDC();
    Handle previous = SelectObject(dc, font);
    GlyphMetrics metrics{};
    auto query = [&] {
        return GetGlyphOutlineA(dc, kSumShiftJis, GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &kIdentityMatrix);
    };
    EXPECT_EQ(query(), GDI_ERROR);
    SetGlyphFallback(true);
    const uint32_t size = query();
    SetGlyphFallback(false);
    EXPECT_NE(size, GDI_ERROR);
    EXPECT_GT(size, 0u);
    // Scaled to the font and standing on its baseline.
    EXPECT_GT(metrics.gmBlackBoxY, 8u);
    EXPECT_LE(metrics.gmBlackBoxY, 24u);
    EXPECT_GT(metrics.gmptGlyphOrigin.y, 8);
    EXPECT_LE(metrics.gmptGlyphOrigin.y, 24);
    EXPECT_EQ(query(), GDI_ERROR);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
}

}  // namespace
