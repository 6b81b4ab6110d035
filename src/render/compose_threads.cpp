#include "render/compose_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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
        std::unique_lock lock(mutex_);
        job_ = Job{work, context, bands};
        const uint32_t generation = ++generation_;
        ticket_.store(uint64_t{generation} << 32);
        remaining_ = bands;
        lock.unlock();
        wake_.notify_all();
        const int32_t ran = RunSome(job_, generation);
        lock.lock();
        remaining_ -= ran;
        done_.wait(lock, [this] { return remaining_ == 0; });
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

    // `seen`: the last job before this helper was started.
    void Help(uint32_t seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            const Job job = job_;
            lock.unlock();
            const int32_t ran = RunSome(job, seen);
            lock.lock();
            remaining_ -= ran;
            if (remaining_ == 0) done_.notify_all();
        }
    }

    // Under runLock_. A thread that cannot be had leaves fewer helpers: the
    // caller runs whatever bands they do not take.
    void Resize(int32_t helpers) {
        if (static_cast<size_t>(helpers) == helpers_.size()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
        helpers_.clear();
        stopping_ = false;
        try {
            for (int32_t i = 0; i < helpers; ++i) helpers_.emplace_back([this, g = generation_] { Help(g); });
        } catch (...) {
        }
    }

    std::mutex runLock_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> helpers_;
    Job job_;
    uint32_t generation_ = 0;
    std::atomic<uint64_t> ticket_{0};  // generation << 32 | next band of the current job
    int32_t remaining_ = 0;            // bands of the current job not yet run
    bool stopping_ = false;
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
