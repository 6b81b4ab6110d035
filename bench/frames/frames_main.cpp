// End-to-end frames: QOR through its exports (compose, then present into the
// device context) against a pixman host composing the same scene into its
// own surface. Prints, per series, wall milliseconds per frame as the
// fastest, median and slowest of the runs:
//   frames   720p, 1080p and 4K with 10 and 50 sprites: the whole frame, one
//            sprite moved, one character typed;
//   moving   1080p with N = 10, 100, 1000 sprites of 64 x 64, all moving,
//            with QOR's full recomposition of the same scene beside it, and
//            QOR's composition alone (no presentation, on this thread);
//   threads  4K and 1080p, 50 sprites, the whole frame, on 1 to all cores.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "frames/hosts.h"
#include "frames/scene.h"
#include "report/median_table.h"

namespace qorframes {

namespace {

// Measures frame times with Google Benchmark and prints them as tables. A first pass registers one
// benchmark per combination of series, size, sprite count, change and engine; the library then
// runs them through a collector, and a second pass rebuilds the same names to look up the results.
// The name string is the only link between the passes, so a change to a series, count or engine
// label has to be made in both. Registration must come before the run, and printing after it.
struct Size {
    int32_t width, height;
    const char* name;
};
// Other code picks entries by position: index 1 serves the moving series and, with index 2, the
// threads series. Reordering or inserting sizes changes what those measure.
const Size kSizes[] = {{1280, 720, "720p"}, {1920, 1080, "1080p"}, {3840, 2160, "4K"}};

// hardware_concurrency may return 0 when the count is unknown, which becomes 1; a 128-core machine
// gives 64. Registration and printing both call this, so their engine labels agree.
int32_t AllCores() { return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u)); }

// The result becomes part of a benchmark's name, so each change needs its own text or two
// benchmarks would share one key.
const char* ChangeId(Change c) {
    switch (c) {
        case Change::kWhole:
            return "whole";
        case Change::kAllMove:
            return "all-move";
        case Change::kOneSprite:
            return "one-sprite";
        case Change::kGlyph:
            return "glyph";
    }
    return "";
}

// Builds the lookup key, for example "frames/1080p/50/whole/qor-1". The series comes first, which
// keeps the same scene measured under "frames" and "threads" apart.
std::string Name(const char* series, const Size& size, int32_t sprites, Change change,
                 const std::string& engine) {
    return qorbench::Format("%s/%s/%d/%s/%s", series, size.name, sprites, ChangeId(change), engine.c_str());
}

std::string QorEngine(int32_t threads) { return qorbench::Format("qor-%d", threads); }
// Stands in the engine's place in a name, for one thread without presentation.
constexpr char kComposeOnly[] = "qor-1-compose";

void RunQor(benchmark::State& state, SceneShape shape, Change change, int32_t threads, bool present) {
    // Built before the timing loop, so starting the engine and painting the scene stay out of the
    // figures.
    QorHost host(shape, threads);
    if (!host.Ready()) {
        // Marks the benchmark as failed and leaves before the loop, so no frame is driven through
        // an engine that is not ready.
        state.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : state) host.Frame(change, present);
}

void RunPixman(benchmark::State& state, SceneShape shape, Change change) {
    PixmanHost host(shape);
    for (auto _ : state) host.Frame(change);
}

// Wall time is needed because QOR hands work to other threads, which the calling thread's CPU time
// would miss.
void Timed(benchmark::internal::Benchmark* b) { b->UseRealTime()->Unit(benchmark::kMillisecond); }

// The thread series: 1, 2, 4, 8 and all cores.
std::vector<int32_t> ThreadCounts() {
    std::vector<int32_t> counts;
    for (int32_t t : {1, 2, 4, 8})
        if (t < AllCores()) counts.push_back(t);
    counts.push_back(AllCores());
    return counts;
}

// The sprite count in the name is taken from the shape itself, so the label cannot differ from the
// scene that runs.
void Add(const char* series, const Size& size, SceneShape shape, Change change,
         const std::vector<int32_t>& threads, bool pixman) {
    for (int32_t t : threads) {
        const std::string name = Name(series, size, shape.sprites, change, QorEngine(t));
        Timed(benchmark::RegisterBenchmark(name.c_str(), RunQor, shape, change, t, true));
    }
    if (pixman) {
        const std::string name = Name(series, size, shape.sprites, change, "pixman");
        Timed(benchmark::RegisterBenchmark(name.c_str(), RunPixman, shape, change));
    }
}

// The side follows the frame height, 180, 270 and 540 pixels for the three sizes, so a sprite
// takes the same share of the height at each resolution.
SceneShape SceneOf(const Size& size, int32_t sprites) {
    return {size.width, size.height, sprites, size.height / 4};
}

void RegisterAll() {
    const std::vector<int32_t> oneAndAll{1, AllCores()};
    for (const Size& size : kSizes) {
        for (int32_t sprites : {10, 50}) {
            Add("frames", size, SceneOf(size, sprites), Change::kWhole, oneAndAll, true);
            const std::string name = Name("frames", size, sprites, Change::kWhole, kComposeOnly);
            Timed(benchmark::RegisterBenchmark(name.c_str(), RunQor, SceneOf(size, sprites), Change::kWhole,
                                               1, false));
        }
        for (Change c : {Change::kOneSprite, Change::kGlyph})
            Add("frames", size, SceneOf(size, 50), c, oneAndAll, true);
    }
    const Size& hd = kSizes[1];
    for (int32_t n : {10, 100, 1000}) {
        // A fixed side of 64 here, unlike SceneOf, so that only N varies. The largest N, 1000,
        // fits the 1024 sprite slots of QorHost.
        const SceneShape shape{hd.width, hd.height, n, 64};
        Add("moving", hd, shape, Change::kAllMove, oneAndAll, true);
        // One thread and no pixman: the table reads just that figure for the full recomposition.
        Add("moving", hd, shape, Change::kWhole, {1}, false);
        for (Change c : {Change::kAllMove, Change::kWhole}) {
            const std::string name = Name("moving", hd, n, c, kComposeOnly);
            Timed(benchmark::RegisterBenchmark(name.c_str(), RunQor, shape, c, 1, false));
        }
    }
    for (const Size* size : {&kSizes[2], &kSizes[1]})
        Add("threads", *size, SceneOf(*size, 50), Change::kWhole, ThreadCounts(), false);
}

// A benchmark without a result, such as one filtered out on the command line, leaves no line.
// Otherwise runs is raised to the highest repetition count seen, for the closing line.
void Row(const qorbench::MedianCollector& r, const std::string& title, const std::string& name, int& runs) {
    const qorbench::Measure* m = r.Find(name);
    if (!m) return;
    runs = std::max(runs, m->repetitions);
    std::printf("  %-44s %9.3f %9.3f %9.3f\n", title.c_str(), m->realMinMs, m->realMs, m->realMaxMs);
}

// Returns 0 for a missing benchmark, which callers must check before dividing by it.
double Median(const qorbench::MedianCollector& r, const std::string& name) {
    const qorbench::Measure* m = r.Find(name);
    return m ? m->realMs : 0;
}

void Header(const char* title) {
    std::printf("\n%s\n  %-44s %9s %9s %9s\n", title, "", "min ms", "median", "max ms");
}

void PrintTables(const qorbench::MedianCollector& r, const std::string& machine) {
    const std::string all = QorEngine(AllCores());
    int runs = 0;
    std::printf("\nEnd-to-end frames (wall time per frame)\nMachine at start: %s\n", machine.c_str());
    std::printf("QOR: change, compose, present into the display's device context; pixman: the same scene\n");
    std::printf("composed into the host's own x8r8g8b8 surface (over_8888_8888), damaged area only.\n");
    for (const Size& size : kSizes) {
        Header(qorbench::Format("frames, %s (%dx%d), sprites of %d", size.name, size.width, size.height,
                                size.height / 4)
                   .c_str());
        // Composition alone is registered for the whole frame only, so in the one-sprite and
        // typing groups that lookup finds nothing and Row drops the line.
        auto rows = [&](int32_t sprites, Change c, const char* what) {
            for (const std::string& engine :
                 {QorEngine(1), all, std::string("pixman"), std::string(kComposeOnly)})
                Row(r, qorbench::Format("%s, %s", what, engine.c_str()),
                    Name("frames", size, sprites, c, engine), runs);
        };
        rows(10, Change::kWhole, "whole frame, 10 sprites");
        rows(50, Change::kWhole, "whole frame, 50 sprites");
        rows(50, Change::kOneSprite, "one sprite moved, 50 sprites");
        rows(50, Change::kGlyph, "one character typed, 50 sprites");
    }
    const Size& hd = kSizes[1];
    Header("moving: 1080p, N sprites of 64x64, all moving in every frame");
    for (int32_t n : {10, 100, 1000}) {
        for (const std::string& engine : {QorEngine(1), all, std::string("pixman")})
            Row(r, qorbench::Format("N = %d, all moving, %s", n, engine.c_str()),
                Name("moving", hd, n, Change::kAllMove, engine), runs);
        Row(r, qorbench::Format("N = %d, whole recompose, %s", n, QorEngine(1).c_str()),
            Name("moving", hd, n, Change::kWhole, QorEngine(1)), runs);
        Row(r, qorbench::Format("N = %d, all moving, composition only", n),
            Name("moving", hd, n, Change::kAllMove, kComposeOnly), runs);
        Row(r, qorbench::Format("N = %d, whole recompose, composition only", n),
            Name("moving", hd, n, Change::kWhole, kComposeOnly), runs);
    }
    for (const Size* size : {&kSizes[2], &kSizes[1]}) {
        Header(qorbench::Format("threads: %s, 50 sprites, whole frame", size->name).c_str());
        // The base of the speed-up: a median of 12 ms on one thread against 4 ms on four prints
        // 3.00x. If this base is missing, the ratio shows 0.00x.
        const double one = Median(r, Name("threads", *size, 50, Change::kWhole, QorEngine(1)));
        for (int32_t t : ThreadCounts()) {
            const std::string name = Name("threads", *size, 50, Change::kWhole, QorEngine(t));
            const double m = Median(r, name);
            Row(r,
                qorbench::Format("%2d thread%s (%.2fx one thread)", t, t == 1 ? " " : "s",
                                 m > 0 ? one / m : 0),
                name, runs);
        }
    }
    std::printf("\n%d runs of each benchmark, interleaved.\n", runs);
}

}  // namespace

}  // namespace qorframes

int main(int argc, char** argv) {
    using namespace qorframes;
    // Read before anything runs, so the load average does not include the benchmarks' own work.
    const std::string machine = qorbench::MachineLine();
    RegisterAll();
    qorbench::MedianCollector results;
    if (qorbench::RunBenchmarks(argc, argv, results) != 0) return 1;
    PrintTables(results, machine);
    return 0;
}
