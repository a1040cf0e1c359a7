// Importing a 50,000-block workstation data file, and importing it again
// unchanged, on SQLite in memory (/dev/shm), SQLite on a disk and
// PostgreSQL, side by side. The files lie folder by folder, 100 to a
// folder, as corvane-collect writes them. Blocks are committed in groups,
// so a disk adds little to the in-memory time. Beside the time, the import
// reports the longest pause between two chances to dispatch a message
// (the import's start and end count as chances): how long the window could
// go without an answer. A listener takes the update at the end, as the
// console does.
//
// The disk store is made in CORVANE_BENCH_DIR, else /var/tmp. PostgreSQL
// runs when CORVANE_TEST_PG names a server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/ratio_reporter.h"
#include "bench/import/pause_host.h"
#include "import/driver.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/export/tests/kvd_bytes.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace {

using opstest::Engine;

constexpr int kBlocks = 50000;
constexpr int kFilesPerDirectory = 100;
constexpr int kRepetitions = 3;  // unless --benchmark_repetitions says

void Fail(const std::string& message) {
    std::fprintf(stderr, "import_bench: %s\n", message.c_str());
    std::exit(1);
}

std::string Directory(int i) {
    return "C:\\APPS\\PKG" + std::to_string(i / kFilesPerDirectory);
}
std::string Name(int i) {
    std::string name = "F";  // appended, not added: GCC 12 warns falsely of an overlap
    name += std::to_string(i);
    return name;
}

// The data file of the benchmark.
struct Workload {
    std::string kvdPath;
};

const Workload& TheWorkload() {
    static Workload w = [] {
        Workload made;
        importtest::KvdBytes kvd = importtest::KvdBytes().Header({1, 2, 3, 4, 5, 6, 7, 8}, "BENCH");
        for (int i = 0; i < kBlocks; ++i) {
            kvd.File(Directory(i).c_str(), Name(i).c_str(), "DLL", static_cast<DWORD>(i), 0xBEEF);
        }
        kvd.Done(kBlocks);
        made.kvdPath = (std::filesystem::temp_directory_path() / "import_bench.kvd").string();
        kvd.WriteTo(made.kvdPath);
        return made;
    }();
    return w;
}

std::unique_ptr<opstest::TestStore> FreshStore(Engine engine) {
    std::string error;
    auto store = opstest::TestStore::OPEN(engine, error);
    if (!store) {
        Fail(error);
    }
    return store;
}

// Where the SQLite store of a benchmark lies; empty for PostgreSQL.
struct Target {
    Engine engine;
    std::string folder;
};

// The console's listener takes the workstation's name and count; this one
// only checks that every file arrived.
void OnUpdate(const MGMTUPDATE* update, void*) {
    if (update->KNOWN == 0 || update->FILES != static_cast<DWORD>(kBlocks)) {
        Fail("the update told " + std::to_string(update->FILES) + " files");
    }
}

// One import of the workload into `store`; the longest pause.
double ImportOnce(opstest::TestStore& store) {
    const Workload& w = TheWorkload();
    EXPORTSETSTORE(store.CONNECTIONTEXT().c_str());
    EXPORT exporter;
    exporter.INIT_CONNECT(0, 1);
    bench::PauseTimingHost host;
    static ImportBuffers buffers;
    MGMTSETLISTENER(OnUpdate, nullptr);
    host.Start();
    WORD status = ImportFile(host, exporter, buffers, w.kvdPath.c_str(), "bench.kvd");
    host.End();
    MGMTSETLISTENER(nullptr, nullptr);
    exporter.CLOSE_CONNECT();
    if (status != EXPORT_SCANDONE) {
        Fail("the import ended with status " + std::to_string(status));
    }
    return host.LongestPauseMicroseconds();
}

std::unique_ptr<opstest::TestStore> StoreAt(const Target& target) {
    if (!target.folder.empty()) {
        setenv("TMPDIR", target.folder.c_str(), 1);
    }
    return FreshStore(target.engine);
}

// `again`: the file is imported once untimed, then timed a second time.
void BM_Import(benchmark::State& state, Target target, bool again) {
    TheWorkload();
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = StoreAt(target);
        if (again) {
            ImportOnce(*store);
        }
        state.ResumeTiming();
        gap = std::max(gap, ImportOnce(*store));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["longest_pause_us"] = gap;
    state.counters["blocks"] = kBlocks;
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: import_bench [benchmark options]\n"
            "Times the import of a 50,000-block workstation data file, and its import again\n"
            "unchanged, on SQLite in /dev/shm, SQLite on a disk (CORVANE_BENCH_DIR, else\n"
            "/var/tmp) and PostgreSQL (when CORVANE_TEST_PG is set), and prints their\n"
            "ratios. Each reports the longest pause between two chances to dispatch a message,\n"
            "the import's start and end included. Files lie folder by folder, 100 a folder.\n"
            "Three repetitions unless --benchmark_repetitions says, taking turns at random\n"
            "unless --benchmark_enable_random_interleaving=false.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    const char* dir = std::getenv("CORVANE_BENCH_DIR");
    std::string disk = dir != nullptr && *dir != '\0' ? dir : "/var/tmp";
    bool repetitionsGiven = false;
    bool interleavingGiven = false;
    std::vector<char*> args(argv, argv + argc);
    for (int i = 1; i < argc; ++i) {
        repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        interleavingGiven |=
            std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    // The repetitions of the engines take turns, so a change in the
    // machine's load falls on every side of a ratio alike.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleavingGiven) {
        args.push_back(interleave);
    }
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    auto add = [repetitionsGiven](const char* name, const Target& target, bool again) {
        auto* b = benchmark::RegisterBenchmark(name, BM_Import, target, again)
                      ->Unit(benchmark::kMillisecond)
                      ->Iterations(1)
                      ->ReportAggregatesOnly(false);
        if (!repetitionsGiven) {
            b->Repetitions(kRepetitions);
        }
    };
    add("import/sqlite-memory", {Engine::SQLITE, "/dev/shm"}, false);
    add("import/sqlite-disk", {Engine::SQLITE, disk}, false);
    add("reimport/sqlite-disk", {Engine::SQLITE, disk}, true);
    std::vector<bench::RatioPair> pairs = {{"import/sqlite-disk", "import/sqlite-memory"}};
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg != nullptr && *pg != '\0') {
        add("import/postgresql", {Engine::POSTGRESQL, ""}, false);
        add("reimport/postgresql", {Engine::POSTGRESQL, ""}, true);
        pairs.push_back({"import/postgresql", "import/sqlite-disk"});
    }
    int status =
        bench::RunWithRatios(argc, argv, "Import: disk / memory, PostgreSQL / disk", pairs);
    std::filesystem::remove(TheWorkload().kvdPath);
    return status;
}
