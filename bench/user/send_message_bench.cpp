// The cost of a SendMessage round trip to a window procedure, beside a plain
// loop of the same number of calls to the same function. The "x_plain"
// counter is the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/windows.h"

namespace {

// Calls one small function either directly or through a window procedure, so the difference
// between the two times is what the message path adds. Both benchmarks share one window, made on
// first use. The round trip benchmark also runs the direct loop in each iteration, outside the
// benchmark's timer, and divides the two sums at the end.
constexpr int kCalls = 100000;

__attribute__((noinline)) LRESULT Answer(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // The result depends on both parameters: wParam 1 and lParam 99999 give 100000.
    return message == WM_USER ? static_cast<LRESULT>(wParam) + lParam : 0;
}

LRESULT CALLBACK BenchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        return Answer(hwnd, message, wParam, lParam);
    }
    // Creating the window sends messages as well, and these need the default answers for the
    // creation to succeed.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The static makes the class registration and the creation happen once, however often the
// benchmarks ask. The window has no WS_VISIBLE, so painting plays no part.
HWND BenchWindow() {
    static HWND hwnd = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = BenchProc;
        wc.lpszClassName = "SendMessageBench";
        RegisterClass(&wc);
        return CreateWindow("SendMessageBench", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }();
    return hwnd;
}

double PlainLoopSeconds(HWND hwnd) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        benchmark::DoNotOptimize(Answer(hwnd, WM_USER, 1, i));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PlainCallLoop(benchmark::State& state) {
    HWND hwnd = BenchWindow();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainLoopSeconds(hwnd));
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_PlainCallLoop)->Unit(benchmark::kMicrosecond);

void BM_SendMessageRoundTrip(benchmark::State& state) {
    HWND hwnd = BenchWindow();
    double sent = 0, plain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Timed by its own clock readings, so the pause keeps it out of the reported time but not
        // out of the ratio.
        plain += PlainLoopSeconds(hwnd);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(SendMessage(hwnd, WM_USER, 1, i));
        }
        sent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // 2 + 3 comes back as 5 only if the message reached Answer with both parameters intact.
    if (SendMessage(hwnd, WM_USER, 2, 3) != 5) {
        state.SkipWithError("wrong answer");
    }
    state.counters["x_plain"] = plain > 0 ? sent / plain : 0;
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_SendMessageRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 leaves a display already chosen in the environment as it is.
    setenv("CORVANE_DISPLAY", "headless", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
