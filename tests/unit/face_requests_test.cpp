// Face names come from hosts and their markup: however many distinct names
// are asked for, the remembered requests stay bounded and the faces usable.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "platform/font_faces.h"

namespace {

TEST(FaceRequests, DistinctNamesDoNotPileUp) {
    using namespace qor::platform;
    {
        std::lock_guard guard(FontLock());
        FT_Face first = LookUpFace("IPAGothic", 0, false);
        for (size_t i = 0; i < kMaxFaceRequests + 10; ++i) {
            LookUpFace(("no such face " + std::to_string(i)).c_str(), 0, false);
        }
        EXPECT_EQ(LookUpFace("IPAGothic", 0, false), first);
    }
    EXPECT_LE(FaceRequestsRemembered(), kMaxFaceRequests);
}

}  // namespace
