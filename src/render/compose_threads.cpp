#include "render/compose_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/spin_wait.h"

namespace qor {
namespace {

// Below this many pixels per band, a band costs more to hand out than it
// saves. QOR_COMPOSE_BAND_PIXELS lowers it, so that tests can have small
// scenes cut into many bands; the bytes are the same whatever it is.
constexpr int64_t kMinBandPixels = 256 * 1024;

int64_t MinBandPixels() {
    static const int64_t least = [] {
        const char* given = std::getenv("QOR_COMPOSE_BAND_PIXELS");
        const long long v = given ? std::atoll(given) : 0;
        return v >= 1 ? static_cast<int64_t>(v) : kMinBandPixels;
    }();
    return least;
}
constexpr int32_t kBandsPerThread = 3;

// How long a thread watches for the next job, or the caller for its job's
// last band, before it blocks: a wake-up from blocking costs tens of
// microseconds, and the steps of one frame follow each other closely.
constexpr std::chrono::microseconds kWatchBeforeBlocking{100};

struct Job {
    BandWork work = nullptr;
    void* context = nullptr;
    int32_t bands = 0;
};

class BandPool {
  public:
    ~BandPool() { Stop(); }

    void Run(int32_t threads, int32_t bands, BandWork work, void* context) {
        std::lock_guard run(runLock_);
        Resize(threads - 1);
        uint32_t generation = 0;
        int32_t wake = 0;
        {
            std::lock_guard lock(mutex_);
            job_ = Job{work, context, bands};
            remaining_.store(bands);
            generation = generation_.load() + 1;
            ticket_.store(uint64_t{generation} << 32);
            generation_.store(generation);
            // Helpers still watching take bands without a wake-up; wake only
            // as many as the bands need besides them and the caller.
            const int32_t watching = static_cast<int32_t>(helpers_.size()) - sleeping_;
            wake = std::clamp(bands - 1 - watching, 0, sleeping_);
        }
        for (int32_t i = 0; i < wake; ++i) wake_.notify_one();
        Finished(RunSome(job_, generation));
        const auto until = std::chrono::steady_clock::now() + kWatchBeforeBlocking;
        if (platform::SpinUntil([this] { return remaining_.load() == 0; }, until)) return;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return remaining_.load() == 0; });
    }

    void Stop() {
        std::lock_guard run(runLock_);
        Resize(0);
    }

  private:
    // The next band of the job of that generation, or -1 when it has none
    // left or a later job has begun: a helper that woke late for a job never
    // takes a band of the next one.
    int32_t Claim(uint32_t generation, int32_t bands) {
        uint64_t ticket = ticket_.load();
        for (;;) {
            const auto band = static_cast<int32_t>(ticket & 0xFFFFFFFFu);
            if (ticket >> 32 != generation || band >= bands) return -1;
            if (ticket_.compare_exchange_weak(ticket, ticket + 1)) return band;
        }
    }

    int32_t RunSome(const Job& job, uint32_t generation) {
        int32_t ran = 0;
        for (int32_t band = Claim(generation, job.bands); band >= 0;
             band = Claim(generation, job.bands), ++ran)
            job.work(job.context, band);
        return ran;
    }

    // Counts off bands run; whoever runs the last tells a caller that blocked.
    void Finished(int32_t ran) {
        if (ran == 0 || remaining_.fetch_sub(ran) != ran) return;
        std::lock_guard lock(mutex_);
        done_.notify_all();
    }

    // `seen`: the last job before this helper was started. A helper that
    // took no band of the last job blocks at once, so that only as many
    // threads watch as the jobs keep busy.
    void Help(uint32_t seen) {
        bool busy = false;
        for (;;) {
            if (busy) {
                const auto until = std::chrono::steady_clock::now() + kWatchBeforeBlocking;
                platform::SpinUntil([&] { return stopping_.load() || generation_.load() != seen; }, until);
            }
            std::unique_lock lock(mutex_);
            if (!stopping_.load() && generation_.load() == seen) {
                ++sleeping_;
                wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
                --sleeping_;
            }
            if (stopping_.load()) return;
            seen = generation_.load();
            const Job job = job_;
            lock.unlock();
            const int32_t ran = RunSome(job, seen);
            busy = ran > 0;
            Finished(ran);
        }
    }

    // Under runLock_. A thread that cannot be had leaves fewer helpers: the
    // caller runs whatever bands they do not take.
    void Resize(int32_t helpers) {
        if (static_cast<size_t>(helpers) == helpers_.size()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
        helpers_.clear();
        stopping_.store(false);
        try {
            for (int32_t i = 0; i < helpers; ++i)
                helpers_.emplace_back([this, g = generation_.load()] { Help(g); });
        } catch (...) {
        }
    }

    std::mutex runLock_;  // one job at a time
    std::mutex mutex_;    // guards job_ and sleeping_; generation_ and stopping_ change under it
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> helpers_;
    Job job_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<uint64_t> ticket_{0};    // generation << 32 | next band of the current job
    std::atomic<int32_t> remaining_{0};  // bands of the current job not yet run
    int32_t sleeping_ = 0;               // helpers blocked on wake_
    std::atomic<bool> stopping_{false};
};

std::atomic<int32_t> threadCount{1};
BandPool pool;

}  // namespace

void SetComposeThreads(int32_t count) { threadCount.store(std::clamp(count, 1, kMaxComposeThreads)); }

int32_t ComposeThreads() { return threadCount.load(); }

int32_t BandsFor(int64_t pixels, int64_t rows) {
    const int32_t threads = ComposeThreads();
    if (threads <= 1) return 1;
    const int64_t bands = std::min({pixels / MinBandPixels(), int64_t{threads} * kBandsPerThread, rows});
    return bands > 1 ? static_cast<int32_t>(bands) : 1;
}

void RunBands(int32_t bands, BandWork work, void* context) {
    const int32_t threads = ComposeThreads();
    if (threads <= 1 || bands <= 1) {
        for (int32_t band = 0; band < bands; ++band) work(context, band);
        return;
    }
    pool.Run(threads, bands, work, context);
}

void StopComposeThreads() { pool.Stop(); }

}  // namespace qor
