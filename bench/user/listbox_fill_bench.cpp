// Filling a list box with 10,000 lines through SendMessage(LB_ADDSTRING),
// beside a plain loop of 10,000 function calls that store the same lines.
// The "x_plain" counter is the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace {

// Times the same work along two routes: strings from one shared table are copied into a vector by
// a direct call, or handed to a list box by message. The list box benchmark runs the vector loop
// inside each iteration with the benchmark's timer paused, so both sums cover equally many rounds.
// The other benchmark reports the vector loop alone. main picks the display before a benchmark
// creates its window.
constexpr int kLines = 10000;

const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v;
        v.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            v.push_back("line " + std::to_string(i) + "\tcolumn");
        }
        return v;
    }();
    return lines;
}

// The plain counterpart of LB_ADDSTRING: a call that is not inlined and keeps
// a copy of the line.
__attribute__((noinline)) int AddLine(std::vector<std::string>& to, const char* text) {
    to.emplace_back(text);
    // The index of the new line, 0 for the first, which is what LB_ADDSTRING answers too.
    return static_cast<int>(to.size()) - 1;
}

double PlainLoopSeconds() {
    // Nothing is reserved, so the time includes the vector's growth; its destruction comes after
    // the clock is read.
    std::vector<std::string> store;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& line : Lines()) {
        benchmark::DoNotOptimize(AddLine(store, line.c_str()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PlainCallLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainLoopSeconds());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainCallLoop)->Unit(benchmark::kMillisecond);

void BM_ListBoxFill(benchmark::State& state) {
    // Without LBS_SORT each line goes to the end, so no sorted insertion is measured.
    HWND list = CreateWindow("LISTBOX", "", WS_POPUP | WS_VSCROLL | LBS_NOTIFY, 0, 0, 200, 300, 0,
                             0, 0, nullptr);
    double fill = 0, plain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset a second iteration would end with 20000 lines and fail the count check
        // below.
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        plain += PlainLoopSeconds();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& line : Lines()) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        fill += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (SendMessage(list, LB_GETCOUNT, 0, 0) != kLines) {
        state.SkipWithError("lines were lost");
    }
    // A fill of 0.006 s over a plain 0.002 s gives 3; the test avoids dividing by zero.
    state.counters["x_plain"] = plain > 0 ? fill / plain : 0;
    state.SetItemsProcessed(state.iterations() * kLines);
    DestroyWindow(list);
}
BENCHMARK(BM_ListBoxFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
