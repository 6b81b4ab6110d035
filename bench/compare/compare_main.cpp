// Composes the same work with QOR, pixman, SDL2 and memcpy in one process,
// then prints one table of megapixels per second with QOR's ratio to each,
// and whether the speed targets are met.
#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "compare/cases.h"
#include "compare/sides.h"
#include "render/row_blend.h"
#include "report/median_table.h"

namespace qorcmp {

namespace {

std::string CaseTitle(const Case& c) {
    return qorbench::Format("%s, %dx%d, %s", Info(c.work).title, c.frame.width, c.frame.height,
                            c.tiled ? "64x64 tiles" : "full frame");
}

double Rate(const qorbench::MedianCollector& results, const Case& c, const char* engine) {
    const qorbench::Measure* m = results.Find(Name(c, engine));
    return m ? m->megapixelsPerSecond : 0;
}

void PrintTable(const qorbench::MedianCollector& results, int& repetitions) {
    std::printf("%-52s %-42s %9s %9s\n", "work", "engine", "MP/s", "QOR/it");
    for (const Case& c : Cases()) {
        const double qor = Rate(results, c, kQor);
        bool first = true;
        for (const Peer& p : Peers(c.work)) {
            const qorbench::Measure* m = results.Find(Name(c, p.engine));
            if (!m) continue;
            repetitions = std::max(repetitions, m->repetitions);
            const std::string ratio = std::string_view(p.engine) == kQor || qor == 0
                                          ? ""
                                          : qorbench::Format("%.2f", qor / m->megapixelsPerSecond);
            std::string line = qorbench::Format("%-52s %-42s %9.0f %9s", first ? CaseTitle(c).c_str() : "",
                                                p.label.c_str(), m->megapixelsPerSecond, ratio.c_str());
            line.erase(line.find_last_not_of(' ') + 1);
            std::printf("%s\n", line.c_str());
            first = false;
        }
        if (!first) std::printf("\n");
    }
}

// One target line: the ratio QOR / peer against the least that meets it.
void Target(const qorbench::MedianCollector& results, const Case& c, const char* peer, double least,
            const char* what) {
    const double qor = Rate(results, c, kQor);
    const double other = Rate(results, c, peer);
    if (qor == 0 || other == 0) return;
    const double ratio = qor / other;
    std::printf("  %-8s %-70s %6.2f (at least %.2f)\n", ratio >= least ? "met" : "NOT MET", what, ratio,
                least);
}

void PrintTargets(const qorbench::MedianCollector& results) {
    std::printf("Targets\n");
    const Frame hd = Frames().front();
    const Case sprite{Work::kBlendSprite, hd, false};
    Target(results, sprite, kPixmanOverMask, 1.5,
           "sprite layer 1280x720: QOR / pixman OVER r8g8b8 + a8 mask");
    Target(results, sprite, kPixmanOver24, 1.5,
           "sprite layer 1280x720: QOR / pixman OVER a8r8g8b8 -> r8g8b8");
    Target(results, sprite, kPixmanOverX888, 1.0, "sprite layer 1280x720: QOR / pixman over_8888_8888");
    Target(results, sprite, kSdlBlend32, 1.0, "sprite layer 1280x720: QOR / SDL2 32-bit blend");
    for (const char* peer : {kPixmanAffine24, kPixmanAffineX888})
        Target(results, {Work::kTransform, hd, false}, peer, 1.0,
               qorbench::Format("bilinear affine 1280x720: QOR / %s", peer).c_str());
    for (const Case& c : Cases()) {
        if (c.tiled || c.work == Work::kCrossfade || c.work == Work::kTransform)
            continue;  // the memcpy target is composition's
        Target(results, c, kMemcpy, 0.5,
               qorbench::Format("%s %dx%d: QOR / memcpy of as many bytes", Info(c.work).title, c.frame.width,
                                c.frame.height)
                   .c_str());
    }
    for (const Frame& f : Frames())
        Target(results, {Work::kCrossfade, f, false}, kQorByte, 4.0,
               qorbench::Format("cross-fade %dx%d: eight-byte / one-byte", f.width, f.height).c_str());
}

}  // namespace

}  // namespace qorcmp

int main(int argc, char** argv) {
    using namespace qorcmp;
    const std::string machine = qorbench::MachineLine();
    RegisterQor();
    RegisterPixman();
    RegisterSdl();
    RegisterMemcpy();
    qorbench::MedianCollector results;
    if (qorbench::RunBenchmarks(argc, argv, results) != 0) return 1;
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("\nComposition compared: megapixels of frame per second, one thread\n");
    std::printf("QOR row blenders: %s; pixman %s; SDL2 %d.%d.%d\n", qor::RowBlenders().name,
                pixman_version_string(), sdl.major, sdl.minor, sdl.patch);
    std::printf("Machine at start: %s\n\n", machine.c_str());
    int repetitions = 0;
    PrintTable(results, repetitions);
    std::printf("Figures are medians of %d run%s. QOR/it = QOR's rate divided by that engine's.\n\n",
                repetitions, repetitions == 1 ? "" : "s");
    PrintTargets(results);
    return 0;
}
