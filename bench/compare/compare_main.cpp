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

// This title is only for display in the first column. Results are looked up by Name(), so the
// wording here can change without touching the lookup, but text longer than the 52-character
// column pushes the rest of its row to the right.
std::string CaseTitle(const Case& c) {
    return qorbench::Format("%s, %dx%d, %s", Info(c.work).title, c.frame.width, c.frame.height,
                            c.tiled ? "64x64 tiles" : "full frame");
}

// A DRAM limit is the bandwidth over the bytes per pixel that a copy of the
// work's traffic moves.
double Rate(const qorbench::MedianCollector& results, const Case& c, const char* engine) {
    // As string_views the names compare by their characters; comparing two const char pointers
    // would compare addresses.
    const std::string_view e = engine;
    if (e == kDramOne || e == kDramAll) {
        const qorbench::Measure* m = results.Find(engine);
        // GB/s times 1000 is megabytes per second, and dividing by bytes per pixel gives
        // megapixels per second: 20 GB/s for a blend at 5 bytes is 20 * 1000 / 5 = 4000 MP/s.
        return m ? m->gigabytesPerSecond * 1e3 / Info(c.work).memcpyBytes : 0;
    }
    // A benchmark without a result gives 0, which the callers read as "not measured" and not as a
    // speed.
    const qorbench::Measure* m = results.Find(Name(c, engine));
    return m ? m->megapixelsPerSecond : 0;
}

// Prints one block of rows per case, in the order of Peers(). `repetitions` is raised to the
// largest count among the rows printed, for the footnote that main writes afterwards.
void PrintTable(const qorbench::MedianCollector& results, int& repetitions) {
    std::printf("%-52s %-46s %9s %9s %9s %9s\n", "work", "engine", "MP/s", "min", "max", "QOR/it");
    for (const Case& c : Cases()) {
        // This rate is the numerator of the whole block's last column. When QOR was not measured
        // it is 0 and the ratios stay blank.
        const double qor = Rate(results, c, kQor);
        bool first = true;
        for (const Peer& p : Peers(c.work)) {
            const double rate = Rate(results, c, p.engine);
            // Peers() also lists engines that may not have been registered or run, such as the
            // SSE2 rows; they are left out here, which also keeps the division below away from
            // zero.
            if (rate == 0) continue;
            // The DRAM benchmarks are registered under their bare engine name, not once per case,
            // so this lookup finds nothing for them and their rows show a rate without min and
            // max.
            const qorbench::Measure* m = results.Find(Name(c, p.engine));
            if (m) repetitions = std::max(repetitions, m->repetitions);
            // Above 1 means QOR is faster: 6000 MP/s against 4000 gives 1.50. QOR's own row has no
            // ratio.
            const std::string ratio =
                std::string_view(p.engine) == kQor || qor == 0 ? "" : qorbench::Format("%.2f", qor / rate);
            // Two 9-wide numbers and a space make 19 characters, the width of the %19s field
            // below, so they fall under the "min" and "max" headings.
            const std::string spread = m ? qorbench::Format("%9.0f %9.0f", m->rateMin, m->rateMax) : "";
            std::string line =
                qorbench::Format("%-52s %-46s %9.0f %19s %9s", first ? CaseTitle(c).c_str() : "",
                                 p.label.c_str(), rate, spread.c_str(), ratio.c_str());
            // Empty spread and ratio fields leave padding at the end of the line, which is cut off
            // here.
            line.erase(line.find_last_not_of(' ') + 1);
            std::printf("%s\n", line.c_str());
            // Cleared only after a row is printed, so the title goes to the first row that appears
            // even if earlier peers were skipped.
            first = false;
        }
        if (!first) std::printf("\n");
    }
}

// One target line: the ratio QOR / peer against the least that meets it.
void Target(const qorbench::MedianCollector& results, const Case& c, const char* peer, double least,
            const std::string& what) {
    // Both rates come from the same case, so the ratio compares equal areas and equal work. If
    // either is missing the target prints no line at all, neither met nor missed.
    const double qor = Rate(results, c, kQor);
    const double other = Rate(results, c, peer);
    if (qor == 0 || other == 0) return;
    const double ratio = qor / other;
    // The verdict uses the unrounded ratio, while the figure beside it is rounded to two decimals.
    std::printf("  %-8s %-70s %6.2f (at least %.2f)\n", ratio >= least ? "met" : "NOT MET", what.c_str(),
                ratio, least);
}

// The blends against the 32-bit paths a host would pick, whole frames.
void PrintTargets(const qorbench::MedianCollector& results) {
    std::printf("Targets\n");
    for (const Frame& f : Frames()) {
        const Case sprite{Work::kBlendSprite, f, false};
        const std::string size = qorbench::Format("sprite layer %dx%d", f.width, f.height);
        Target(results, sprite, kPixmanOverX888, 1.0, size + ": QOR / pixman over_8888_8888");
        Target(results, sprite, kSdlBlend32, 1.0, size + ": QOR / SDL2 ARGB8888 -> XRGB8888");
    }
    // Only the first frame size is judged here. The text below spells out 1280x720, so it has to
    // change along with the first entry of Frames().
    for (const char* peer : {kPixmanAffine24, kPixmanAffineX888}) {
        Target(results, {Work::kTransform, Frames().front(), false}, peer, 1.0,
               qorbench::Format("bilinear affine 1280x720: QOR / %s", peer));
    }
    // Both sides of this target are QOR's own cross-fades; kQorByte takes the place of the peer.
    for (const Frame& f : Frames())
        Target(results, {Work::kCrossfade, f, false}, kQorByte, 4.0,
               qorbench::Format("cross-fade %dx%d: eight-byte / one-byte", f.width, f.height));
}

}  // namespace

}  // namespace qorcmp

int main(int argc, char** argv) {
    using namespace qorcmp;
    // Read before any benchmark runs, because it is printed later as the state of the machine at
    // the start.
    const std::string machine = qorbench::MachineLine();
    // Registration has to precede RunBenchmarks, which can only run what is registered by then.
    RegisterQor();
    RegisterPixman();
    RegisterSdl();
    RegisterMemcpy();
    RegisterDram();
    qorbench::MedianCollector results;
    // A non-zero result ends the program before any table or target is printed.
    if (qorbench::RunBenchmarks(argc, argv, results) != 0) return 1;
    // SDL_GetVersion reports the library in use at run time, which can differ from the headers
    // compiled against.
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::printf("\nComposition compared: megapixels of frame per second, one thread\n");
    std::printf("QOR row blenders: %s; pixman %s; SDL2 %d.%d.%d\n", qor::RowBlenders().name,
                pixman_version_string(), sdl.major, sdl.minor, sdl.patch);
    std::printf("Machine at start: %s\n", machine.c_str());
    // The bandwidth line needs both figures, so a run that leaves out either DRAM benchmark omits
    // it.
    const qorbench::Measure* one = results.Find(kDramOne);
    const qorbench::Measure* all = results.Find(kDramAll);
    if (one && all)
        std::printf(
            "DRAM copy bandwidth (256 MB buffers): %.1f GB/s on one thread, %.1f GB/s on %d threads\n",
            one->gigabytesPerSecond, all->gigabytesPerSecond, DramThreads());
    std::printf("\n");
    int repetitions = 0;
    // Must come before the footnote below, which prints the repetition count collected here.
    PrintTable(results, repetitions);
    std::printf(
        "MP/s: median of %d run%s, min and max beside it. QOR/it = QOR's rate divided by that engine's.\n"
        "A DRAM limit: the copy bandwidth over the bytes per pixel of the memcpy reference.\n\n",
        repetitions, repetitions == 1 ? "" : "s");
    PrintTargets(results);
    return 0;
}
