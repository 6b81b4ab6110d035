// Medians per benchmark name, computed from the single runs so that they do
// not depend on how (or whether) the library reports its own aggregates.
#include "report/median_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace qorbench {

namespace {

// Takes a copy because it sorts. An even count averages the middle two, so 1, 3, 5, 9 gives 4; an
// empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ToMs(double timeInUnit, benchmark::TimeUnit unit) {
    // The multiplier is units per second: 250 microseconds become 250 / 1e6 * 1e3 = 0.25 ms.
    return timeInUnit / benchmark::GetTimeUnitMultiplier(unit) * 1e3;
}

}  // namespace

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Keeps plain runs only; the library's aggregates would otherwise be counted as samples,
        // and failed or empty runs have no usable time.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
        // The key is the function name without its arguments, so runs that differ only in
        // arguments share one set of samples.
        Samples& s = samples_[run.run_name.function_name];
        const auto rate = run.counters.find("MP/s");
        if (rate != run.counters.end()) s.rate.push_back(rate->second.value);
        const auto bandwidth = run.counters.find("GB/s");
        if (bandwidth != run.counters.end()) s.bandwidth.push_back(bandwidth->second.value);
        s.cpuMs.push_back(ToMs(run.GetAdjustedCPUTime(), run.time_unit));
        s.realMs.push_back(ToMs(run.GetAdjustedRealTime(), run.time_unit));
        // New samples make the cached medians stale; Find computes them again on its next call.
        medians_.erase(run.run_name.function_name);
    }
}

// Computes on first request and caches the result. The pointer refers to a map node, so other
// insertions leave it valid, but it dies when ReportRuns gets a new run of that name.
const Measure* MedianCollector::Find(const std::string& name) const {
    const auto cached = medians_.find(name);
    if (cached != medians_.end()) return &cached->second;
    const auto found = samples_.find(name);
    if (found == samples_.end()) return nullptr;
    const Samples& s = found->second;
    auto low = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    };
    auto high = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    };
    Measure m;
    m.megapixelsPerSecond = Median(s.rate);
    m.gigabytesPerSecond = Median(s.bandwidth);
    m.cpuMs = Median(s.cpuMs);
    m.realMs = Median(s.realMs);
    m.realMinMs = low(s.realMs);
    m.realMaxMs = high(s.realMs);
    m.rateMin = low(s.rate);
    m.rateMax = high(s.rate);
    // Each kept run adds one CPU time, whereas the rate lists grow only when the counter is
    // present.
    m.repetitions = static_cast<int>(s.cpuMs.size());
    return &(medians_[name] = m);
}

int RunBenchmarks(int argc, char** argv, MedianCollector& collector) {
    benchmark::Initialize(&argc, argv);
    // The benchmarks' own lines go to the error stream, the tables to the output.
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    // Initialize has removed the flags it knows, so what remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return 0;
}

std::string MachineLine() {
    std::string model = "unknown processor";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the space after it. If the file cannot be read, the default name
            // stays.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    double load[3] = {0, 0, 0};
    // Shows -1 for all three loads unless all three were obtained.
    if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
    return Format("%ld cores, load average %.1f %.1f %.1f, %s", sysconf(_SC_NPROCESSORS_ONLN), load[0],
                  load[1], load[2], model.c_str());
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Writes at most 511 characters and the terminator; longer text is cut.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace qorbench
