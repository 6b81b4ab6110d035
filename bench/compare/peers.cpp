#include "compare/sides.h"
#include "report/median_table.h"

namespace qorcmp {

std::vector<Peer> Peers(Work work) {
    const std::string limit = qorbench::Format("memcpy of as many bytes (%.1f B/px)", Info(work).memcpyBytes);
    switch (work) {
        case Work::kCopy:
            return {{kQor, "QOR OpaqueCopy"},
                    {kPixmanSrc, "pixman SRC r8g8b8 -> r8g8b8"},
                    {kSdlCopy24, "SDL2 blit BGR24 -> BGR24"},
                    {kMemcpy, limit}};
        case Work::kBlendSprite:
        case Work::kBlendTranslucent:
            return {{kQor, "QOR PlainRowBlend, 24-bit + a8"},
                    {kQorSse2, "QOR PlainRowBlend, SSE2 set"},
                    {kPixmanOverMask, "pixman OVER r8g8b8 + a8 mask -> r8g8b8"},
                    {kPixmanOver24, "pixman OVER a8r8g8b8 -> r8g8b8"},
                    {kPixmanOverX888, "pixman over_8888_8888 -> x8r8g8b8"},
                    {kSdlBlend24, "SDL2 blend ARGB8888 -> BGR24"},
                    {kSdlBlend32, "SDL2 blend ARGB8888 -> XRGB8888"},
                    {kMemcpy, limit}};
        case Work::kAdjust:
            return {{kQor, "QOR AdjustRowBlend (128, 128)"},
                    {kQorSse2, "QOR AdjustRowBlend, SSE2 set"},
                    {kMemcpy, limit}};
        case Work::kAccumulate:
            return {{kQor, "QOR AccumulateRowBlend"},
                    {kQorSse2, "QOR AccumulateRowBlend, SSE2 set"},
                    {kPixmanOver8888, "pixman over_8888_8888 -> a8r8g8b8"},
                    {kSdlBlendArgb, "SDL2 blend ARGB8888 -> ARGB8888"},
                    {kMemcpy, limit}};
        case Work::kCrossfade:
            return {{kQor, "QOR cross-fade, 8 bytes a step"},
                    {kQorWord, "QOR cross-fade, 4 bytes a step"},
                    {kQorByte, "QOR cross-fade, 1 byte a step"},
                    {kMemcpy, limit}};
        case Work::kTransform:
            return {{kQor, "QOR TransformCompose, bilinear"},
                    {kQorSse2, "QOR TransformCompose, SSE2 set"},
                    {kPixmanAffine24, "pixman OVER a8r8g8b8 bilinear -> r8g8b8"},
                    {kPixmanAffineX888, "pixman OVER a8r8g8b8 bilinear -> x8r8g8b8"}};
    }
    return {};
}

}  // namespace qorcmp
