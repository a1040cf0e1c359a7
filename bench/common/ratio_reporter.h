// Benchmarks that compare an operation with its floor (a memcpy, a plain
// socket) print the ratio of their times after the usual table. The
// reporter keeps each benchmark's time per iteration as the runs come in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A benchmark measured against its floor, by function name.
struct RatioPair {
    const char* measured;
    const char* floor;
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::string title, std::vector<RatioPair> pairs)
        : title_(std::move(title)), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints a line per pair whose two benchmarks both ran.
    void PrintRatios() const {
        std::printf("\n%s:\n", title_.c_str());
        for (const RatioPair& p : pairs_) {
            auto a = times_.find(p.measured);
            auto b = times_.find(p.floor);
            if (a == times_.end() || b == times_.end() || b->second <= 0) {
                continue;
            }
            std::printf("%-28s / %-18s = %6.2fx\n", p.measured, p.floor, a->second / b->second);
        }
    }

  private:
    std::string title_;
    std::vector<RatioPair> pairs_;
    std::map<std::string, double> times_;
};

// The main of such a benchmark program: runs what the command line selects,
// then prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::string title, std::vector<RatioPair> pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(title), std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
