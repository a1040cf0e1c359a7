// The who-has-what reports on a store of many workstations (default 1,000
// with 2,000 files each; CORVANE_BENCH_WORKSTATIONS and
// CORVANE_BENCH_FILES change it), against the floor of the bare store
// reads that hold the same information: every file link of the products
// and every instance, read in key order; and against one SQL query of the
// same pairs over the store's tables and key indexes. The README's query
// over the readable views is timed beside the report. Peak memory is
// reported as a counter: the reports hold one row at a time.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/bare_reads.h"
#include "bench/common/ratio_reporter.h"
#include "bench/common/workstation_store.h"
#include "inventory/store/cursor.h"
#include "suite/console/holdings.h"
#include "suite/console/views_query.h"
#include "suite/export/station_record.h"

namespace {

constexpr DWORD kProducts = 50;
constexpr DWORD kLinksPerProduct = 40;

// The store: every workstation holds `files` of a pool twice that size,
// each starting at its own place in the pool; every product is linked to
// kLinksPerProduct files spread over the pool.
const std::string& StorePath() {
    static const std::string path = bench::NewStorePath("corvane_report_bench");
    return path;
}

HANDLE BuildStore() {
    bench::WorkstationStoreSize size;
    HANDLE comm = bench::ConnectStore(StorePath());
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

// The floor: every link and every instance once, in key order, in one read
// transaction as the reports read.
void BM_BareReads(benchmark::State& state) {
    HANDLE comm = Store();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::ReadLinksAndInstances(comm));
    }
}

// Rows of one SQL query on the store file, counted.
size_t CountRows(const char* sql) {
    Store();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    size_t n = 0;
    if (sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++n;
        }
    } else {
        std::fprintf(stderr, "report_bench: %s\n", sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// The floor of the product report: its pairs in one query on the tables,
// joined through the key indexes (a file link's key is its type and the
// file's identifier, an instance's key 3 the file's identifier).
void BM_KeyIndexQuery(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountRows(
            "SELECT l.k1, i.k0 FROM inv_link l JOIN inv_wkst i ON i.k3 = substr(l.k0, 2, 4) "
            "WHERE substr(l.k0, 1, 1) = X'66' GROUP BY l.k1, i.k0"));
    }
}

void BM_ViewsQuery(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountRows(kWhoHasWhatOverViews));
    }
}

BENCHMARK(BM_ReportByProduct)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReportByWorkstation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KeyIndexQuery)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewsQuery)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    int status = bench::RunWithRatios(
        argc, argv, "Reports against their floors, and the views' query against the report",
        {{"BM_ReportByProduct", "BM_BareReads"},
         {"BM_ReportByWorkstation", "BM_BareReads"},
         {"BM_ReportByProduct", "BM_KeyIndexQuery"},
         {"BM_ViewsQuery", "BM_ReportByProduct"}});
    // The store is hundreds of megabytes, often in memory (/dev/shm).
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(StorePath() + suffix, ignored);
    }
    return status;
}
