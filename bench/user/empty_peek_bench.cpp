// What a PeekMessage costs when nothing waits, as a program busy between
// messages (an import between its blocks) asks thousands of times a
// second: a main window of 30 controls and a dialog of 5 over it, all
// painted, no timer due. items_per_second is peeks a second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/windows.h"

namespace {

constexpr int kPeeks = 100000;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Children(HWND parent, int count) {
    for (int i = 0; i < count; ++i) {
        CreateWindow("STATIC", "label", WS_CHILD | WS_VISIBLE, 4, 4 + 12 * i, 80, 10, parent,
                     static_cast<HMENU>(100 + i), 0, nullptr);
    }
}

void MakeWindows() {
    static const bool made = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "EmptyPeekBench";
        RegisterClass(&wc);
        HWND main = CreateWindow("EmptyPeekBench", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 600, 440, 0, 0, 0, nullptr);
        Children(main, 30);
        HWND dialog = CreateWindow("EmptyPeekBench", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                   100, 100, 200, 100, main, 0, 0, nullptr);
        Children(dialog, 5);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        return true;
    }();
    (void)made;
}

void BM_EmptyPeek(benchmark::State& state) {
    MakeWindows();
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < kPeeks; ++i) {
            if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPeeks);
}
BENCHMARK(BM_EmptyPeek)->Unit(benchmark::kMillisecond);

// No screen is needed: the windows are drawn headless.
const bool kHeadless = [] {
    setenv("CORVANE_DISPLAY", "headless", 0);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
