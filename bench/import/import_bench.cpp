// Importing a 50,000-block workstation data file, and importing it again
// unchanged, on SQLite in memory (/dev/shm), SQLite on a disk and
// PostgreSQL, side by side. Blocks are committed in groups, so a disk adds
// little to the in-memory time. Beside the time, the import reports the
// longest gap between two chances to dispatch a message (the driver offers
// one before every block): how long the window could go without an answer.
//
// The disk store is made in CORVANE_BENCH_DIR, else /var/tmp. PostgreSQL
// runs when CORVANE_TEST_PG names a server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/ratio_reporter.h"
#include "import/driver.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/export/tests/kvd_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using opstest::Engine;

constexpr int kBlocks = 50000;
constexpr int kDirectories = 500;  // 100 files each

void Fail(const std::string& message) {
    std::fprintf(stderr, "import_bench: %s\n", message.c_str());
    std::exit(1);
}

std::string Directory(int i) {
    return "C:\\APPS\\PKG" + std::to_string(i % kDirectories);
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

// The driver's host without a screen: every offer to dispatch is timed.
class TimingHost : public ImportHost {
  public:
    void ShowFileName(const char*) override {}
    void ShowProgress(int) override {}
    bool DispatchWaitingMessage() override {
        Clock::time_point now = Clock::now();
        if (offers_ > 0) {
            longest_ = std::max(longest_, now - last_);
        }
        last_ = now;
        ++offers_;
        return false;
    }
    bool Cancelled() override { return false; }
    void Notify(ImportNotice notice, const char*) override {
        Fail("the import reported notice " + std::to_string(static_cast<int>(notice)));
    }
    std::FILE* OpenInput(const char* path) override { return std::fopen(path, "rb"); }

    double LongestGapMicroseconds() const {
        return std::chrono::duration<double, std::micro>(longest_).count();
    }

  private:
    Clock::time_point last_;
    Clock::duration longest_{};
    long offers_ = 0;
};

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

// One import of the workload into `store`; the longest dispatch gap.
double ImportOnce(opstest::TestStore& store) {
    const Workload& w = TheWorkload();
    EXPORTSETSTORE(store.CONNECTIONTEXT().c_str());
    EXPORT exporter;
    exporter.INIT_CONNECT(0, 1);
    TimingHost host;
    static ImportBuffers buffers;
    WORD status = ImportFile(host, exporter, buffers, w.kvdPath.c_str(), "bench.kvd");
    exporter.CLOSE_CONNECT();
    if (status != EXPORT_SCANDONE) {
        Fail("the import ended with status " + std::to_string(status));
    }
    return host.LongestGapMicroseconds();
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
    state.counters["longest_gap_us"] = gap;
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
            "ratios. Each reports the longest gap between two chances to dispatch a message.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    const char* dir = std::getenv("CORVANE_BENCH_DIR");
    std::string disk = dir != nullptr && *dir != '\0' ? dir : "/var/tmp";
    auto add = [](const char* name, const Target& target, bool again) {
        benchmark::RegisterBenchmark(name, BM_Import, target, again)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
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
