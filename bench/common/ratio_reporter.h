// Benchmarks that compare an operation with its floor (a memcpy, a plain
// socket) print the ratio of their times after the usual table. The
// reporter keeps every repetition's time per iteration as the runs come in,
// so that the ratio printed is that of the medians, with the spread of the
// repetitions beside it: one repetition alone can be far off on a busy
// machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The median of a list of times (the mean of the middle two for an even
// count); 0 for none.
inline double MedianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::string title, std::vector<RatioPair> pairs)
        : title_(std::move(title)), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            Times& t = times_[r.run_name.function_name];
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                t.repetitions.push_back(r.GetAdjustedRealTime());
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // A benchmark that reports its aggregates only hands over no
                // repetition; its median stands for them.
                t.median = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints a line per pair whose two benchmarks both ran: the ratio of the
    // medians, and the lowest and highest ratio of one repetition of the
    // measured benchmark to the floor's median.
    void PrintRatios() const {
        std::printf("\n%s (median of the repetitions; spread of the repetitions):\n",
                    title_.c_str());
        for (const RatioPair& p : pairs_) {
            auto a = times_.find(p.measured);
            auto b = times_.find(p.floor);
            if (a == times_.end() || b == times_.end()) {
                continue;
            }
            double floor = b->second.Median();
            if (floor <= 0) {
                continue;
            }
            std::printf("%-28s / %-18s = %6.2fx", p.measured, p.floor, a->second.Median() / floor);
            const std::vector<double>& reps = a->second.repetitions;
            if (reps.size() > 1) {
                auto [lo, hi] = std::minmax_element(reps.begin(), reps.end());
                std::printf("  (%zu runs: %.2fx to %.2fx)", reps.size(), *lo / floor, *hi / floor);
            }
            std::printf("\n");
        }
    }

  private:
    struct Times {
        std::vector<double> repetitions;
        double median = 0;

        double Median() const { return repetitions.empty() ? median : MedianOf(repetitions); }
    };

    std::string title_;
    std::vector<RatioPair> pairs_;
    std::map<std::string, Times> times_;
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
