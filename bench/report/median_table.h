#pragma once
// Shared by the benchmark programs that print a summary table: the console
// output of Google Benchmark as usual, and for every benchmark the median of
// its repetitions, kept by name for the table printed after the run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qorbench {

struct Measure {
    double megapixelsPerSecond = 0;  // median of the "MP/s" counter, 0 when the benchmark has none
    double gigabytesPerSecond = 0;   // median of the "GB/s" counter, 0 when the benchmark has none
    double cpuMs = 0;                // median CPU time of one iteration, milliseconds
    double realMs = 0;               // median wall time of one iteration, milliseconds
    double realMinMs = 0;            // fastest and slowest run's wall time of one iteration
    double realMaxMs = 0;
    double rateMin = 0;  // lowest and highest run's "MP/s"
    double rateMax = 0;
    int repetitions = 0;  // runs the medians were taken over
};

class MedianCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The medians of the named benchmark, or null when it did not run.
    const Measure* Find(const std::string& name) const;

  private:
    struct Samples {
        std::vector<double> rate, bandwidth, cpuMs, realMs;
    };
    std::map<std::string, Samples> samples_;
    mutable std::map<std::string, Measure> medians_;
};

// Reads Google Benchmark's flags from the command line, runs what they select
// through `collector` (its lines on the error stream, leaving the output to
// the caller's table) and returns 0, or 1 when the command line was not
// understood.
int RunBenchmarks(int argc, char** argv, MedianCollector& collector);

// "15 cores, load average 3.1 2.9 2.5, AMD EPYC": what a figure was measured on.
std::string MachineLine();

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qorbench
