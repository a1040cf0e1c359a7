// The import's cost per block as the data file grows: one workstation data
// file each of CORVANE_IMPORT_SIZES files (a comma-separated list, default
// 2000,10000), imported into a fresh store through the import driver. The
// time per block should not depend on the file's size; the table prints it
// for each size and the ratio of the largest to the smallest.
//
// SQLite in CORVANE_BENCH_DIR, TMPDIR or /dev/shm; PostgreSQL too when
// CORVANE_TEST_PG names a server.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/store_folder.h"
#include "bench/import/pause_host.h"
#include "import/driver.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/export/tests/kvd_bytes.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace {

using Clock = std::chrono::steady_clock;
using opstest::Engine;

constexpr int kFilesPerDirectory = 100;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "import_size_bench: %s\n", message.c_str());
    std::exit(1);
}

std::vector<int> Sizes() {
    const char* text = std::getenv("CORVANE_IMPORT_SIZES");
    std::string list = text != nullptr && *text != '\0' ? text : "2000,10000";
    std::vector<int> sizes;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        int n = std::atoi(item.c_str());
        if (n <= 0) {
            Fail("CORVANE_IMPORT_SIZES holds '" + item + "', not a count of files");
        }
        sizes.push_back(n);
    }
    return sizes;
}

// The data file of `files` files, written once per size.
std::string DataFile(int files) {
    static std::map<int, std::string> made;
    auto found = made.find(files);
    if (found != made.end()) {
        return found->second;
    }
    importtest::KvdBytes kvd = importtest::KvdBytes().Header({1, 2, 3, 4, 5, 6, 7, 9}, "SIZES");
    // Folder by folder, as the collector writes them: the import looks each
    // folder up once a group of blocks, so the lookups a block stay the same
    // at every size.
    for (int i = 0; i < files; ++i) {
        char dir[32], name[16];
        std::snprintf(dir, sizeof dir, "C:\\APPS\\PKG%d", i / kFilesPerDirectory);
        std::snprintf(name, sizeof name, "F%d", i);
        kvd.File(dir, name, "DLL", static_cast<DWORD>(i), 0xBEEF);
    }
    kvd.Done(static_cast<DWORD>(files));
    std::string path =
        (std::filesystem::temp_directory_path() / ("import_size_" + std::to_string(files) + ".kvd"))
            .string();
    kvd.WriteTo(path);
    made[files] = path;
    return path;
}

rusage Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// The host that notes when each tenth of the blocks was reached (the driver
// offers a dispatch chance before every block), so that a cost growing
// within one file shows as the later tenths taking longer than the first.
class TenthsHost : public bench::PauseTimingHost {
  public:
    explicit TenthsHost(int files) : files_(files) {}
    bool DispatchWaitingMessage(ImportPause& pause) override {
        if (offers_ == next_ && marks_.size() < 11) {
            marks_.push_back(Clock::now());
            next_ = static_cast<long>(marks_.size()) * files_ / 10;
        }
        ++offers_;
        return PauseTimingHost::DispatchWaitingMessage(pause);
    }
    // Microseconds a block in the first and in the last tenth.
    double FirstTenth() const { return Tenth(0); }
    double LastTenth() const { return Tenth(static_cast<int>(marks_.size()) - 2); }

  private:
    double Tenth(int i) const {
        if (i < 0 || i + 1 >= static_cast<int>(marks_.size())) {
            return 0;
        }
        return std::chrono::duration<double, std::micro>(marks_[i + 1] - marks_[i]).count() /
               (files_ / 10.0);
    }
    long files_;
    long offers_ = 0;
    long next_ = 0;
    std::vector<Clock::time_point> marks_;
};

void BM_ImportSize(benchmark::State& state, Engine engine, int files) {
    const std::string path = DataFile(files);
    double seconds = 0, first = 0, last = 0, userSeconds = 0, systemSeconds = 0, pause = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto store = opstest::TestStore::OPEN(engine, error);
        if (!store) {
            Fail(error);
        }
        EXPORTSETSTORE(store->CONNECTIONTEXT().c_str());
        EXPORT exporter;
        exporter.INIT_CONNECT(0, 1);
        TenthsHost host(files);
        static ImportBuffers buffers;
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        rusage before = Usage();
        // A listener takes the update at the end, as the console does.
        MGMTSETLISTENER([](const MGMTUPDATE*, void*) {}, nullptr);
        host.Start();
        WORD status = ImportFile(host, exporter, buffers, path.c_str(), "sizes.kvd");
        host.End();
        MGMTSETLISTENER(nullptr, nullptr);
        rusage after = Usage();
        pause = host.LongestPauseMicroseconds();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        userSeconds = Seconds(after.ru_utime) - Seconds(before.ru_utime);
        systemSeconds = Seconds(after.ru_stime) - Seconds(before.ru_stime);
        state.PauseTiming();
        first = host.FirstTenth();
        last = host.LastTenth();
        if (status != EXPORT_SCANDONE) {
            Fail("the import ended with status " + std::to_string(status));
        }
        exporter.CLOSE_CONNECT();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = files;
    state.counters["us_per_block"] = seconds * 1e6 / files;
    state.counters["us_first_tenth"] = first;
    state.counters["us_last_tenth"] = last;
    // The longest the window would go unanswered, the import's start and
    // end included.
    state.counters["longest_pause_us"] = pause;
    // The client's own processor time a block, in its code and libpq
    // (user) and in the kernel's socket calls (system).
    state.counters["user_us_per_block"] = userSeconds * 1e6 / files;
    state.counters["sys_us_per_block"] = systemSeconds * 1e6 / files;
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: import_size_bench [benchmark options]\n"
            "Imports one workstation data file of each size in CORVANE_IMPORT_SIZES (files,\n"
            "comma-separated, default 2000,10000) into a fresh store and prints the time per\n"
            "block (us_per_block), which should not grow with the size, and the longest\n"
            "pause between two chances to dispatch a message (longest_pause_us, the\n"
            "import's start and end included). SQLite in\n"
            "CORVANE_BENCH_DIR, TMPDIR or /dev/shm; PostgreSQL too when CORVANE_TEST_PG is "
            "set.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    bench::UseStoreFolder("/dev/shm");
    std::vector<std::pair<const char*, Engine>> engines = {{"sqlite", Engine::SQLITE}};
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg != nullptr && *pg != '\0') {
        engines.push_back({"postgresql", Engine::POSTGRESQL});
    }
    for (auto [name, engine] : engines) {
        for (int files : Sizes()) {
            std::string title = "import_size/" + std::string(name) + "/" + std::to_string(files);
            benchmark::RegisterBenchmark(title.c_str(), BM_ImportSize, engine, files)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int files : Sizes()) {
        std::filesystem::remove(DataFile(files));
    }
    return 0;
}
