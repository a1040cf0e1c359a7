// Importing a 50,000-block workstation data file against its floor: the
// same path, file and instance records added by bare ADD_INST calls. Both
// store one record a transaction, as an import must (a crash keeps every
// block before it). Beside the time, the import reports the longest gap
// between two chances to dispatch a message (the driver offers one before
// every block): how long the window could go without an answer.
//
// The SQLite store is made in CORVANE_BENCH_DIR, else TMPDIR, else /dev/shm:
// both forms commit once a record, so the disk would only scale both. When
// CORVANE_TEST_PG names a PostgreSQL server, both run there too.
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
#include "bench/common/store_folder.h"
#include "import/driver.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/export/file_records.h"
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
    return "F" + std::to_string(i);
}

// The records both forms store, and the data file that carries them.
struct Workload {
    std::vector<PATH_RECORD> paths;
    std::vector<FILE_RECORD> files;
    std::string kvdPath;
};

const Workload& TheWorkload() {
    static Workload w = [] {
        Workload made;
        importtest::KvdBytes kvd = importtest::KvdBytes().Header({1, 2, 3, 4, 5, 6, 7, 8}, "BENCH");
        for (int i = 0; i < kBlocks; ++i) {
            kvd.File(Directory(i).c_str(), Name(i).c_str(), "DLL", static_cast<DWORD>(i), 0xBEEF);
            KVD_FILEFOUND found;
            std::memcpy(&found, kvd.bytes.data() + kvd.bytes.size() - sizeof found, sizeof found);
            PATH_RECORD path;
            FILE_RECORD file;
            KVDFILERECORDS(found, path, file);
            made.paths.push_back(path);
            made.files.push_back(file);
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

void BM_Import(benchmark::State& state, Engine engine) {
    const Workload& w = TheWorkload();
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = FreshStore(engine);
        EXPORTSETSTORE(store->CONNECTIONTEXT().c_str());
        EXPORT exporter;
        exporter.INIT_CONNECT(0, 1);
        TimingHost host;
        static ImportBuffers buffers;
        state.ResumeTiming();
        WORD status = ImportFile(host, exporter, buffers, w.kvdPath.c_str(), "bench.kvd");
        state.PauseTiming();
        if (status != EXPORT_SCANDONE) {
            Fail("the import ended with status " + std::to_string(status));
        }
        gap = std::max(gap, host.LongestGapMicroseconds());
        exporter.CLOSE_CONNECT();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["longest_gap_us"] = gap;
    state.counters["blocks"] = kBlocks;
}

void BM_AddInstFloor(benchmark::State& state, Engine engine) {
    const Workload& w = TheWorkload();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = FreshStore(engine);  // points USMGTCOMMHANDLE at it
        state.ResumeTiming();
        for (int i = 0; i < kBlocks; ++i) {
            if (WORD status = ADD_INST(1, w.paths[i], w.files[i]); status != KV_OK) {
                Fail("ADD_INST answered " + std::to_string(status));
            }
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = kBlocks;
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: import_bench [benchmark options]\n"
            "Times the import of a 50,000-block workstation data file against the same\n"
            "records added by bare ADD_INST calls, and reports the longest gap between two\n"
            "chances to dispatch a message during the import. SQLite in CORVANE_BENCH_DIR,\n"
            "TMPDIR or /dev/shm; PostgreSQL too when CORVANE_TEST_PG is set.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    bench::UseStoreFolder("/dev/shm");
    std::vector<bench::RatioPair> pairs;
    auto add = [&](Engine engine, const char* import, const char* floor) {
        benchmark::RegisterBenchmark(import, BM_Import, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        benchmark::RegisterBenchmark(floor, BM_AddInstFloor, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3);
        pairs.push_back({import, floor});
    };
    add(Engine::SQLITE, "import/sqlite", "add_inst/sqlite");
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg != nullptr && *pg != '\0') {
        add(Engine::POSTGRESQL, "import/postgresql", "add_inst/postgresql");
    }
    int status = bench::RunWithRatios(argc, argv, "Import / bare ADD_INST", pairs);
    std::filesystem::remove(TheWorkload().kvdPath);
    return status;
}
