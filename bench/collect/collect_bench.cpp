// The collector's scan of a tree against its floor, reading every byte
// once: the same files read whole in this process (what cat does), and the
// real cat and cksum over them. Two trees, warm in the page cache: a few
// large files (the CRC dominates) and many small ones (opening and listing
// dominate). The trees are made in CORVANE_BENCH_DIR, else TMPDIR, else
// /dev/shm.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/ratio_reporter.h"
#include "bench/common/store_folder.h"
#include "suite/collect/scanner.h"

namespace {

namespace fs = std::filesystem;

// Times a file scan against three plain ways of reading the same bytes. main sets the folder and
// registers four benchmarks for each tree, passing a pointer to its description. Each benchmark
// asks Made for the tree before its timed loop, so whichever runs first pays for writing the
// files, outside the times. RunWithRatios then prints the scan's time over each of the others, and
// main deletes the whole folder.
struct Tree {
    const char* name;
    int files;
    std::size_t bytes;  // of each file
};

const Tree kLarge{"large", 64, 2 << 20};
const Tree kSmall{"small", 4000, 8 << 10};

// TMPDIR must be set before the first call, which main ensures through UseStoreFolder. The path is
// then fixed for the process, and its id keeps two runs apart.
fs::path Root() {
    static fs::path root =
        fs::path(std::getenv("TMPDIR")) / ("collect_bench_" + std::to_string(getpid()));
    return root;
}

// The tree's folder, made on first use: 100 files a folder, long names.
const fs::path& Made(const Tree& t, std::vector<std::string>& files) {
    static std::vector<std::pair<fs::path, std::vector<std::string>>> made(2);
    // The slot is picked by address, so callers must pass kLarge itself; a copy of it would land
    // in the small tree's slot.
    auto& slot = made[&t == &kLarge ? 0 : 1];
    if (slot.first.empty()) {
        slot.first = Root() / t.name;
        std::string bytes(t.bytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Varied content, the same in every file: the product is 64 bits wide and the cast
            // keeps bits 24 to 31, so i = 1 gives 0x9E and i = 2 gives 0x3C.
            bytes[i] = static_cast<char>(i * 2654435761U >> 24);
        }
        for (int i = 0; i < t.files; ++i) {
            fs::path folder = slot.first / ("Package Folder " + std::to_string(i / 100));
            fs::create_directories(folder);
            fs::path file = folder / ("a long file name " + std::to_string(i) + ".data");
            // The temporary stream closes at the end of the statement, so the file is complete
            // before anything reads it.
            std::ofstream(file, std::ios::binary) << bytes;
            slot.second.push_back(file.string());
        }
    }
    files = slot.second;
    return slot.first;
}

void BM_Collect(benchmark::State& state, const Tree* t) {
    std::vector<std::string> files;
    std::string root = Made(*t, files).string();
    // Lies beside the tree's folder, not in it, so the scan never meets its own output.
    std::string out = (Root() / "scan.kvd").string();
    for (auto _ : state) {
        KvdWriter writer;
        ScanTotals totals;
        ScanSink sink(writer, totals);
        // The file count is compared too, so a scan that passes over some files cannot count as a
        // fast one.
        if (!writer.Open(out) ||
            !ScanTrees({root}, 'C', sink, [](std::uint64_t, std::uint64_t) {}) ||
            !writer.Finish() || totals.files != static_cast<DWORD>(t->files)) {
            state.SkipWithError("the scan failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * t->files *
                            static_cast<std::int64_t>(t->bytes));
}

// Opens and reads every file whole, as cat does, with the collector's buffer.
void BM_ReadEveryByte(benchmark::State& state, const Tree* t) {
    std::vector<std::string> files;
    Made(*t, files);
    static char buffer[1 << 17];
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& f : files) {
            int fd = open(f.c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t n;
            // Ends on 0 at the end of the file; a 2 MiB file takes at least 16 full reads before
            // that.
            while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                total += static_cast<std::size_t>(n);
            }
            close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * t->files *
                            static_cast<std::int64_t>(t->bytes));
}

void BM_Program(benchmark::State& state, const Tree* t, const char* program) {
    std::vector<std::string> files;
    std::string root = Made(*t, files).string();
    std::string command =
        "find '" + root + "' -type f -print0 | xargs -0 " + program + " >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(command.c_str());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * t->files *
                            static_cast<std::int64_t>(t->bytes));
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: collect_bench [benchmark options]\n"
            "Times corvane-collect's scan (listing, short names, CRC-32 by zlib, the data\n"
            "file) of a tree of 64 files of 2 MiB and of one of 4,000 files of 8 KiB against\n"
            "reading the same files once: in this process as cat does, and by cat and\n"
            "cksum themselves. The trees are made in CORVANE_BENCH_DIR, TMPDIR or /dev/shm\n"
            "and read once before the times, so the page cache is warm.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    bench::UseStoreFolder("/dev/shm");
    std::vector<bench::RatioPair> pairs;
    static std::vector<std::string> names;
    // The pairs keep c_str() pointers into these strings, and a reallocation would move short
    // ones. Eight names are added, so 16 places suffice; raise this before adding more than two
    // trees.
    names.reserve(16);
    for (const Tree* t : {&kLarge, &kSmall}) {
        std::string n = t->name;
        names.push_back("collect/" + n);
        const char* collect = names.back().c_str();
        names.push_back("read/" + n);
        const char* read = names.back().c_str();
        names.push_back("cat/" + n);
        const char* cat = names.back().c_str();
        names.push_back("cksum/" + n);
        const char* cksum = names.back().c_str();
        // Real time is needed because cat and cksum work in child processes, whose CPU time is not
        // this process's.
        benchmark::RegisterBenchmark(collect, BM_Collect, t)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(read, BM_ReadEveryByte, t)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(cat, BM_Program, t, "cat")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(cksum, BM_Program, t, "cksum")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        pairs.push_back({collect, read});
        pairs.push_back({collect, cat});
        pairs.push_back({collect, cksum});
    }
    int status =
        bench::RunWithRatios(argc, argv, "corvane-collect / reading every byte once", pairs);
    // Removes both trees and scan.kvd, also when a filter left some benchmarks out.
    fs::remove_all(Root());
    return status;
}
