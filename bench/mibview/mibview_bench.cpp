// Large MIBs. "open/N" reads a MIB file of N objects (two fields each, one
// of them with two named values) through MibOpen; "fill/N" opens mibview's
// dialog on such a MIB, which lists every object as a line, and "close/N"
// ends it, which frees a record a line. A MIB of more objects than the list
// holds lines fills only what fits. Targets: open/100000 within 1 s,
// fill/20000 within 0.5 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common/help_option.h"
#include "platform/bwcc/bwcc.h"
#include "tools/mibview/mibview.h"

namespace {

std::string MibOf(int objects) {
    std::string text;
    for (int i = 0; i < objects; ++i) {
        // Identifiers 1.1.1 up to 255.255.255, all different.
        text += "object " + std::to_string(i / 65025 % 255 + 1) + "." +
                std::to_string(i / 255 % 255 + 1) + "." + std::to_string(i % 255 + 1) + " OBJECT_" +
                std::to_string(i) +
                "\n type ST\n length 8\n"
                " field 1 ID\n  offset 0\n  length 4\n  type id\n"
                " field 2 STATE\n  offset 4\n  length 4\n  type number\n"
                "  value 0 down\n  value 1 up\n  otherwise unknown\n";
    }
    return text;
}

// The MIB file of `objects` objects, written once.
const std::string& MibPath(int objects) {
    static std::string paths[3];
    static int sizes[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (sizes[i] == objects) {
            return paths[i];
        }
        if (sizes[i] == 0) {
            sizes[i] = objects;
            paths[i] = (std::filesystem::temp_directory_path() /
                        ("mibview-bench-" + std::to_string(getpid()) + "-" +
                         std::to_string(objects) + ".mib"))
                           .string();
            std::ofstream(paths[i]) << MibOf(objects);
            return paths[i];
        }
    }
    std::abort();
}

void Open(int objects) {
    char error[256];
    if (MibOpen(MibPath(objects).c_str(), error, sizeof error) != MIB_OK) {
        std::fprintf(stderr, "mibview_bench: %s\n", error);
        std::exit(1);
    }
}

void BM_Open(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    MibPath(objects);
    for (auto _ : state) {
        Open(objects);
    }
    state.counters["objects"] = objects;
}

// Times the dialog's creation (the filling of its list) and its end apart.
void BM_FillAndClose(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Open(objects);
    double fill = 0, close = 0;
    long lines = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        HWND dialog = CreateDialog(GetProgramInstance(), "MIBVIEW", 0, MIBVIEWDialog);
        auto t1 = std::chrono::steady_clock::now();
        lines = SendMessage(GetDlgItem(dialog, IDC_MIBLIST), LB_GETCOUNT, 0, 0);
        DestroyWindow(dialog);
        auto t2 = std::chrono::steady_clock::now();
        fill += std::chrono::duration<double>(t1 - t0).count();
        close += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["fill_ms"] = fill / n * 1000;
    state.counters["close_ms"] = close / n * 1000;
    MibClose();
}

}  // namespace

BENCHMARK(BM_Open)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndClose)->Arg(20000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: mibview_bench [benchmark options]\n"
            "Times MibOpen on MIB files of 5,000, 20,000 and 100,000 objects, and the filling\n"
            "and closing of mibview's list over 20,000 and 100,000 objects (the list holds\n"
            "at most 20,480 lines).\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    setenv("CORVANE_DISPLAY", "headless", 0);  // the list's work, not a window's presenting
    BWCCGetVersion();
    HINSTANCE utilw = LoadLibrary("UTILW.DLL");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeLibrary(utilw);
    for (int objects : {5000, 20000, 100000}) {
        std::filesystem::remove(MibPath(objects));
    }
    return 0;
}
