// The composition threads' pool: every band of a job runs exactly once and
// before RunBands returns, also when jobs follow each other closely and
// helpers wake late, and when the thread count changes between jobs.
#include "render/compose_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct Job {
    std::vector<std::atomic<int32_t>> runs;
    std::atomic<bool> returned{false};
    std::atomic<int32_t> late{0};

    explicit Job(int32_t bands) : runs(static_cast<size_t>(bands)) {}
};

void Count(void* context, int32_t band) {
    Job& job = *static_cast<Job*>(context);
    if (job.returned.load()) job.late.fetch_add(1);
    job.runs[static_cast<size_t>(band)].fetch_add(1);
}

TEST(ComposeThreadsTest, EveryBandRunsOnceBeforeTheCallReturns) {
    for (int32_t threads : {1, 2, 7, 16, 3}) {
        qor::SetComposeThreads(threads);
        for (int32_t round = 0; round < 300; ++round) {
            const int32_t bands = 1 + round % 23;
            Job job(bands);
            qor::RunBands(bands, Count, &job);
            job.returned.store(true);
            for (int32_t b = 0; b < bands; ++b)
                ASSERT_EQ(job.runs[static_cast<size_t>(b)].load(), 1) << threads << " threads, band " << b;
            ASSERT_EQ(job.late.load(), 0);
        }
    }
    qor::StopComposeThreads();
    qor::SetComposeThreads(1);
}

}  // namespace
