// The who-has-what reports on a store of many workstations (default 1,000
// with 2,000 files each; CORVANE_BENCH_WORKSTATIONS and
// CORVANE_BENCH_FILES change it), against the floor of the bare store
// reads that hold the same information: every file link of the products
// and every instance, read in key order. Peak memory is reported as a
// counter: the reports hold one row at a time.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/ratio_reporter.h"
#include "bench/common/workstation_store.h"
#include "inventory/store/cursor.h"
#include "suite/console/holdings.h"
#include "suite/export/station_record.h"

namespace {

constexpr DWORD kProducts = 50;
constexpr DWORD kLinksPerProduct = 40;

// The store: every workstation holds `files` of a pool twice that size,
// each starting at its own place in the pool; every product is linked to
// kLinksPerProduct files spread over the pool.
HANDLE BuildStore() {
    bench::WorkstationStoreSize size;
    HANDLE comm = bench::NewStore("corvane_report_bench");
    DWORD pool = size.pool();
    KVBEGINBULK(comm);
    {
        PROD_CURSOR products(comm, 0);
        for (DWORD p = 1; p <= kProducts; ++p) {
            products.Rec() = {};
            std::snprintf(products.Rec().TITLE, sizeof products.Rec().TITLE, "Product %03u", p);
            products.Call(KV_INSERT);
        }
        LINK_CURSOR links(comm, 0);
        for (DWORD p = 1; p <= kProducts; ++p) {
            for (DWORD i = 0; i < kLinksPerProduct; ++i) {
                links.Rec() = {LINK_TYPE_FILE, 1 + (p * 97 + i * 31) % pool, p, 0};
                links.Call(KV_INSERT);
            }
        }
        bench::AddWorkstations(comm, size);
    }
    KVENDBULK(comm);
    std::printf("store: %u workstations x %u files, %u products x %u file links\n",
                size.workstations, size.files, kProducts, kLinksPerProduct);
    return comm;
}

HANDLE Store() {
    static const HANDLE comm = BuildStore();
    return comm;
}

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ReportByProduct(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        size_t rows = 0;
        WalkProductHolders(comm, [&](const ProductHolders& p) { rows += p.workstations.size(); });
        benchmark::DoNotOptimize(rows);
    }
    PeakMemory(state);
}

void BM_ReportByWorkstation(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        size_t rows = 0;
        WalkWorkstationHoldings(comm, [&](const WorkstationHoldings& w) { rows += w.files; });
        benchmark::DoNotOptimize(rows);
    }
    PeakMemory(state);
}

// The floor: every link and every instance once, in key order.
void BM_BareReads(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        size_t n = 0;
        LINK_CURSOR links(comm, 1);
        for (WORD s = links.Call(KV_GETFIRST); s == KV_OK; s = links.Call(KV_GETNEXT)) {
            ++n;
        }
        WKST_CURSOR instances(comm, 0);
        for (WORD s = instances.Call(KV_GETFIRST); s == KV_OK; s = instances.Call(KV_GETNEXT)) {
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_ReportByProduct)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReportByWorkstation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv, "Reports against the bare reads of their sets",
        {{"BM_ReportByProduct", "BM_BareReads"}, {"BM_ReportByWorkstation", "BM_BareReads"}});
}
