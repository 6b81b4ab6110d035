// What it costs to write again an area of a picture that a thread on another
// processor has just read, as the host's composition does after the worker
// presented the area: the machine's share of an end-to-end frame whose two
// threads run on two processors. The writer runs on the first processor the
// program may use and the reader on the second (`taskset -c 7,8`); "alone"
// has the writer read the area itself, the floor of the same work. Where a
// virtual machine's processors sit (beside each other or on different dies)
// can change while it runs, so these rows belong beside frames_bench rows
// measured at the same time.
//
// The areas: 3-byte pixels as wide as a moved sprite's area at 720p, 1080p
// and 4K (the sprite and 4 pixels), a frame's row apart.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Area {
    int64_t rowBytes, rows, stride;
};

Area AreaOf(const benchmark::State& state) {
    const int64_t height = state.range(0), side = height / 4;
    return {(side + 4) * 3, side, height * 16 / 9 * 3};
}

// The first two processors this program may run on, as it started (the runs
// pin the measuring thread); -1 where there are fewer.
std::pair<int, int> TwoProcessors() {
    static const std::pair<int, int> cpus = [] {
        cpu_set_t set;
        std::pair<int, int> found{-1, -1};
        if (sched_getaffinity(0, sizeof set, &set) != 0) return found;
        for (int cpu = 0; cpu < CPU_SETSIZE && found.second < 0; ++cpu) {
            if (CPU_ISSET(cpu, &set)) (found.first < 0 ? found.first : found.second) = cpu;
        }
        return found;
    }();
    return cpus;
}

void Pin(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The display's picture, what the writer composes from and what the reader copies into.
struct Pictures {
    explicit Pictures(const Area& a)
        : display(a.stride * a.rows), source(a.stride * a.rows, 7), target(a.stride * a.rows) {}
    std::vector<uint8_t> display, source, target;
};

void Write(Pictures& p, const Area& a) {
    for (int64_t r = 0; r < a.rows; ++r)
        std::memcpy(&p.display[r * a.stride], &p.source[r * a.stride], a.rowBytes);
}

void Read(Pictures& p, const Area& a) {
    for (int64_t r = 0; r < a.rows; ++r)
        std::memcpy(&p.target[r * a.stride], &p.display[r * a.stride], a.rowBytes);
}

// The reader's thread: reads the area each time the writer hands it over and
// hands back the seconds it took.
class Reader {
  public:
    Reader(int cpu, Pictures& pictures, const Area& area)
        : thread_([this, cpu, &pictures, area] {
              Pin(cpu);
              for (;;) {
                  int turn;
                  while ((turn = turn_.load(std::memory_order_acquire)) == kWriter) {
                  }
                  if (turn == kDone) return;
                  const auto start = Clock::now();
                  Read(pictures, area);
                  seconds_ = Since(start);
                  turn_.store(kWriter, std::memory_order_release);
              }
          }) {}
    ~Reader() {
        turn_.store(kDone, std::memory_order_release);
        thread_.join();
    }
    // Seconds the reader took.
    double HandOver() {
        turn_.store(kReader, std::memory_order_release);
        while (turn_.load(std::memory_order_acquire) != kWriter) {
        }
        return seconds_;
    }

  private:
    static constexpr int kWriter = 0, kReader = 1, kDone = 2;
    std::atomic<int> turn_{kWriter};
    double seconds_ = 0;
    std::thread thread_;
};

enum class Timed { kRewrite, kRead };

void CrossCore(benchmark::State& state, Timed timed) {
    const auto [writer, reader] = TwoProcessors();
    if (reader < 0) {
        state.SkipWithError("needs two processors");
        return;
    }
    Pin(writer);
    const Area area = AreaOf(state);
    Pictures pictures(area);
    Reader other(reader, pictures, area);
    for (auto _ : state) {
        const auto start = Clock::now();
        Write(pictures, area);
        const double wrote = Since(start);
        const double read = other.HandOver();
        state.SetIterationTime(timed == Timed::kRewrite ? wrote : read);
    }
}

void Alone(benchmark::State& state, Timed timed) {
    Pin(TwoProcessors().first);
    const Area area = AreaOf(state);
    Pictures pictures(area);
    for (auto _ : state) {
        const auto start = Clock::now();
        Write(pictures, area);
        const auto wrote = Clock::now();
        Read(pictures, area);
        state.SetIterationTime(timed == Timed::kRewrite ? std::chrono::duration<double>(wrote - start).count()
                                                        : Since(wrote));
    }
}

void Heights(benchmark::internal::Benchmark* b) {
    b->Arg(720)->Arg(1080)->Arg(2160)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(CrossCore, rewrite, Timed::kRewrite)->Apply(Heights);
BENCHMARK_CAPTURE(CrossCore, read, Timed::kRead)->Apply(Heights);
BENCHMARK_CAPTURE(Alone, rewrite, Timed::kRewrite)->Apply(Heights);
BENCHMARK_CAPTURE(Alone, read, Timed::kRead)->Apply(Heights);

}  // namespace
