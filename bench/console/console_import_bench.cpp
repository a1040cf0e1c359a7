// The console's import beside `corvane import`: the same workstation data
// file (CORVANE_BENCH_BLOCKS file blocks, default 20,000) into a fresh
// SQLite store, once through the console's window (Ctrl+I's file dialog,
// the progress dialog, the message loop between blocks) and once through
// the command line. The ratio of the two is printed after the table; the
// console's counter `presents` is how many pictures its screen showed.
//
// The console draws on an SDL window: on DISPLAY when that is set, else on
// an X server of the benchmark's own (Xvfb) when there is one, else
// headless (CORVANE_DISPLAY=headless asks for that).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/ratio_reporter.h"
#include "bench/common/store_folder.h"
#include "import/import_command.h"
#include "inventory/ops/tests/store_fixture.h"
#include "platform/bwcc/bwcc.h"
#include "platform/display/display.h"
#include "platform/testing/harness.h"
#include "platform/testing/private_x.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_session.h"
#include "suite/console/store_census.h"
#include "suite/export/tests/kvd_bytes.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace {

void Fail(const std::string& message) {
    std::fprintf(stderr, "console_import_bench: %s\n", message.c_str());
    std::exit(1);
}

int Blocks() {
    const char* v = std::getenv("CORVANE_BENCH_BLOCKS");
    int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 20000;
}

// The data file both imports read: files in 200 folders.
const std::string& Workload() {
    static const std::string path = [] {
        importtest::KvdBytes kvd =
            importtest::KvdBytes().Header({1, 2, 3, 4, 5, 6, 7, 8}, "BENCH-01");
        int blocks = Blocks();
        for (int i = 0; i < blocks; ++i) {
            std::string dir = "C:\\APPS\\PKG" + std::to_string(i % 200);
            std::string name = std::to_string(i).insert(0, 1, 'F');
            kvd.File(dir.c_str(), name.c_str(), "DLL", static_cast<DWORD>(i), 0xBEEF);
        }
        kvd.Done(blocks);
        std::string made = (std::filesystem::temp_directory_path() /
                            ("console_import_bench_" + std::to_string(getpid()) + ".kvd"))
                               .string();
        kvd.WriteTo(made);
        return made;
    }();
    return path;
}

std::unique_ptr<opstest::TestStore> FreshStore() {
    std::string error;
    auto store = opstest::TestStore::OPEN(opstest::Engine::SQLITE, error);
    if (!store) {
        Fail(error);
    }
    return store;
}

void CheckImported(const std::string& connection) {
    HANDLE comm = 0;
    KVCONNECT(connection.c_str(), &comm, nullptr, 0);
    StoreCensus census = TakeStoreCensus(comm);
    KVDISCONNECT(comm);
    if (census.files != static_cast<unsigned>(Blocks()) || census.workstations != 1) {
        Fail("the import stored " + std::to_string(census.files) + " files");
    }
}

void BM_CommandLine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = FreshStore();
        std::string connection = store->CONNECTIONTEXT();
        std::vector<std::string> args = {"import", "--store", connection, Workload()};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        std::FILE* saved = stdout;  // the update line would fill the table
        stdout = std::fopen("/dev/null", "w");
        state.ResumeTiming();
        int code = RunImportCommand(static_cast<int>(argv.size()), argv.data());
        state.PauseTiming();
        std::fclose(stdout);
        stdout = saved;
        if (code != 0) {
            Fail("corvane import ended with " + std::to_string(code));
        }
        CheckImported(connection);
        store.reset();
        state.ResumeTiming();
    }
}

// Ctrl+I, the file's name typed into the file dialog, Enter; done when the
// console's window takes input again.
void BM_Console(benchmark::State& state) {
    unsigned long presents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = FreshStore();
        std::string connection = store->CONNECTIONTEXT();
        ConsoleStore console;
        HWND main = StartConsole(GetProgramInstance(), {connection, false}, console,
                                 FailureReport::ErrorOutput);
        if (main == 0 || !console.isOpen()) {
            Fail("the console did not open: " + console.error());
        }
        wintest::PumpMessages();
        unsigned long before = ScreenPresentCount();
        wintest::Script script;
        script.Key('I', INPUT_CTRL)
            .Type(Workload())
            .Key(VK_RETURN)
            .WaitUntil([main] { return IsWindowEnabled(main) != 0; }, "the import's end")
            .Do([main] { DestroyWindow(main); });
        state.ResumeTiming();
        wintest::RunScript(script, [main] { return RunConsoleLoop(main); });
        state.PauseTiming();
        presents = ScreenPresentCount() - before;
        wintest::DestroyAllWindows();
        MSG msg;
        while (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        EndConsole();
        console.Close();
        CheckImported(connection);
        store.reset();
        state.ResumeTiming();
    }
    state.counters["presents"] = static_cast<double>(presents);
}

pid_t xServer = 0;

// The X server goes with the benchmark, however it ends.
void StopXServer() {
    if (xServer > 0) {
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
        xServer = 0;
    }
}

// An X server of the benchmark's own, when none is named.
void StartXServer() {
    const char* chosen = std::getenv("CORVANE_DISPLAY");
    if ((chosen != nullptr && *chosen != '\0') || std::getenv("DISPLAY") != nullptr) {
        return;
    }
    wintest::StartedX x = wintest::StartPrivateX();
    if (x.pid > 0) {
        xServer = x.pid;
        std::atexit(StopXServer);
    }
    if (x.display.empty()) {
        return;  // no Xvfb: headless
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("CORVANE_DISPLAY", "sdl", 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: console_import_bench [benchmark options]\n"
            "Times the console's import of a workstation data file (CORVANE_BENCH_BLOCKS\n"
            "files, default 20,000) beside `corvane import` of the same file, each into a\n"
            "fresh SQLite store (CORVANE_BENCH_DIR, TMPDIR or /dev/shm), and prints their\n"
            "ratio. The console draws on DISPLAY, else on an Xvfb of its own, else headless.\n"
            "Five runs of each, interleaved at random, unless --benchmark_repetitions says.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    bench::UseStoreFolder("/dev/shm");
    StartXServer();
    BWCCGetVersion();
    HINSTANCE browser = LoadLibrary("VBROWSE.DLL");
    if (browser < HINSTANCE_ERROR) {
        Fail("cannot load VBROWSE.DLL from " + ModuleDirectory());
    }
    std::printf("console on the %s display\n", DisplayBackendName());
    benchmark::RegisterBenchmark("import/console", BM_Console)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("import/command_line", BM_CommandLine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // Five runs of each, the two programs' runs in a random order so that a
    // change in the machine's load falls on both; the command line may ask
    // for other numbers.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int status = bench::RunWithRatios(static_cast<int>(args.size()), args.data(),
                                      "Console import / corvane import",
                                      {{"import/console", "import/command_line"}});
    FreeLibrary(browser);
    std::filesystem::remove(Workload());
    return status;
}
