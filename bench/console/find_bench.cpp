// The weekly work on a store of many workstations (default 1,000 with
// 2,000 files each, of a pool of 4,000 distinct files; CORVANE_BENCH_-
// WORKSTATIONS and CORVANE_BENCH_FILES change it): Find over every name
// (it must answer in well under a second), a workstation's files, and the
// unrecognised files counted by holders.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "bench/common/workstation_store.h"
#include "inventory/store/cursor.h"
#include "suite/console/inventory_find.h"
#include "suite/console/unrecognised_files.h"
#include "suite/console/workstation_files.h"
#include "suite/export/station_record.h"

namespace {

constexpr DWORD kProducts = 50;
constexpr DWORD kVendors = 20;

void AddCatalogue(HANDLE comm, DWORD pool) {
    PROD_CURSOR products(comm, 0);
    for (DWORD p = 1; p <= kProducts; ++p) {
        products.Rec() = {};
        std::snprintf(products.Rec().TITLE, sizeof products.Rec().TITLE, "Product %03u", p);
        products.Call(KV_INSERT);
    }
    VEND_CURSOR vendors(comm, 0);
    for (DWORD v = 1; v <= kVendors; ++v) {
        vendors.Rec() = {};
        std::snprintf(vendors.Rec().NAME, sizeof vendors.Rec().NAME, "Vendor %03u", v);
        vendors.Call(KV_INSERT);
    }
    FILE_CURSOR files(comm, 0);
    PATH_CURSOR paths(comm, 0);
    paths.Rec() = {};
    std::strcpy(paths.Rec().PATH, "C:\\APPS");
    paths.Call(KV_INSERT);
    LINK_CURSOR links(comm, 0);
    for (DWORD f = 1; f <= pool; ++f) {
        files.Rec() = {};
        std::snprintf(files.Rec().NAME, sizeof files.Rec().NAME, "F%07u", f % 10000000U);
        std::strcpy(files.Rec().EXT, "EXE");
        files.Rec().SIZE = f;
        files.Call(KV_INSERT);
        if (f % 2 == 0) {  // half the pool is recognised
            links.Rec() = {LINK_TYPE_FILE, f, 1 + f % kProducts, 0};
            links.Call(KV_INSERT);
        }
    }
}

HANDLE BuildStore() {
    bench::WorkstationStoreSize size;
    HANDLE comm = bench::ConnectStore(bench::NewStorePath("corvane_find_bench"));
    KVBEGINBULK(comm);
    AddCatalogue(comm, size.pool());
    bench::AddWorkstations(comm, size);
    KVENDBULK(comm);
    std::printf("store: %u workstations x %u files of %u, %u products, %u vendors\n",
                size.workstations, size.files, size.pool(), kProducts, kVendors);
    return comm;
}

HANDLE Store() {
    static const HANDLE comm = BuildStore();
    return comm;
}

// A text that some names of each kind hold, and one that none holds: the
// second reads every name to the end.
void BM_FindSome(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        FindResult r = FindInInventory(comm, "07");
        benchmark::DoNotOptimize(r.found.size());
    }
}

void BM_FindNothing(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        FindResult r = FindInInventory(comm, "no such name");
        benchmark::DoNotOptimize(r.found.size());
    }
}

void BM_WorkstationFiles(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        std::vector<WorkstationFile> files;
        ReadWorkstationFiles(comm, 500, files);
        benchmark::DoNotOptimize(files.size());
    }
}

void BM_UnrecognisedFiles(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        std::vector<UnrecognisedFile> files;
        ListUnrecognisedFiles(comm, files);
        benchmark::DoNotOptimize(files.size());
    }
}

BENCHMARK(BM_FindSome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkstationFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnrecognisedFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "Find against reading every name to the end",
                                {{"BM_FindSome", "BM_FindNothing"}});
}
