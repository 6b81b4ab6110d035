/*
 * Decides which engines are compared for a work, under which labels and in which order. The list
 * serves two sides: the pixman and SDL2 registrations create a benchmark for each entry whose
 * engine name starts with their prefix, and the table prints a row for each entry that has a
 * result. QOR, memcpy and DRAM benchmarks are registered independently, so for them an entry only
 * adds a row. A new pixman or SDL2 entry also needs its formats in that side's SetupOf, whose last
 * return catches unknown names.
 */
#include "compare/sides.h"
#include "report/median_table.h"

namespace qorcmp {

std::vector<Peer> Peers(Work work) {
    // Shows the figure the memcpy benchmark works with: 5.0 B/px for a blend, 4.5 for the
    // cross-fade.
    const std::string reference =
        qorbench::Format("memcpy reference, as many bytes (%.1f B/px)", Info(work).memcpyBytes);
    const Peer dramOne{kDramOne, "DRAM limit, one thread"};
    // DramThreads() also sets the thread count of the registered benchmark, so label and
    // measurement agree.
    const Peer dramAll{kDramAll, qorbench::Format("DRAM limit, %d threads", DramThreads())};
    switch (work) {
        case Work::kCopy:
            return {{kQor, "QOR OpaqueCopy"},
                    {kPixmanSrc32, "pixman SRC x8r8g8b8 -> x8r8g8b8"},
                    {kMemcpy, reference},
                    dramOne,
                    dramAll,
                    {kPixmanSrc, "pixman SRC r8g8b8 -> r8g8b8 (24-bit)"},
                    {kSdlCopy24, "SDL2 blit BGR24 -> BGR24 (24-bit)"}};
        case Work::kBlendSprite:
        // Both blends share one list, as they differ only in the layer's alpha.
        case Work::kBlendTranslucent:
            return {{kQor, "QOR PlainRowBlend, 24-bit + a8"},
                    {kQorSse2, "QOR PlainRowBlend, SSE2 set"},
                    {kPixmanOverX888, "pixman over_8888_8888 -> x8r8g8b8"},
                    {kSdlBlend32, "SDL2 blend ARGB8888 -> XRGB8888"},
                    {kMemcpy, reference},
                    dramOne,
                    dramAll,
                    {kPixmanOverMask, "pixman OVER r8g8b8 + a8 mask (24-bit)"},
                    {kPixmanOver24, "pixman OVER a8r8g8b8 -> r8g8b8 (24-bit)"},
                    {kSdlBlend24, "SDL2 blend ARGB8888 -> BGR24 (24-bit)"}};
        case Work::kAdjust:
            return {{kQor, "QOR AdjustRowBlend (128, 128)"},
                    {kQorSse2, "QOR AdjustRowBlend, SSE2 set"},
                    {kMemcpy, reference},
                    dramOne,
                    dramAll};
        case Work::kAccumulate:
            return {{kQor, "QOR AccumulateRowBlend"},
                    {kQorSse2, "QOR AccumulateRowBlend, SSE2 set"},
                    {kPixmanOver8888, "pixman over_8888_8888 -> a8r8g8b8"},
                    {kSdlBlendArgb, "SDL2 blend ARGB8888 -> ARGB8888"},
                    {kMemcpy, reference},
                    dramOne,
                    dramAll};
        case Work::kCrossfade:
            return {{kQor, "QOR cross-fade, 8 bytes a step"},
                    {kQorWord, "QOR cross-fade, 4 bytes a step"},
                    {kQorByte, "QOR cross-fade, 1 byte a step"},
                    {kMemcpy, reference},
                    dramOne,
                    dramAll};
        // No memcpy or DRAM rows here: the memcpy case is still registered and run for this work,
        // but the table does not show it.
        case Work::kTransform:
            return {{kQor, "QOR TransformCompose, bilinear"},
                    {kQorSse2, "QOR TransformCompose, SSE2 set"},
                    {kPixmanAffine24, "pixman OVER a8r8g8b8 bilinear -> r8g8b8"},
                    {kPixmanAffineX888, "pixman OVER a8r8g8b8 bilinear -> x8r8g8b8"}};
    }
    // Reached only by a value outside the enumeration; an empty list means no rows and no pixman
    // or SDL2 benchmarks.
    return {};
}

}  // namespace qorcmp
