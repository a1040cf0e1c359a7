// An office on the PostgreSQL server: CORVANE_SCALE_WORKSTATIONS
// workstations (default 20) of CORVANE_SCALE_FILES files each (default
// 2,000), written as workstation data files by the collector's writer and
// imported through the import driver as `corvane import` does; then the
// reports by product and by workstation and the console's first window (the
// store census of its status line and the first page of its workstation
// list). Each is timed once, beside its floor where there is one:
//
//   import           bare ADD_INST calls of the same records, 500 a
//                    transaction as the import groups its blocks, for the
//                    first CORVANE_SCALE_FLOOR_WORKSTATIONS (default 20) of
//                    them, compared by time per file
//   report by product  its pairs in one SQL query through the key indexes
//   report by workstation  every file link and every instance read once in
//                    key order
//   views query      who has what over the readable views, beside the report
//   census           SELECT count(*) of the five sets it counts, and the
//                    walk of every record of them that the census was before
//                    the store kept its counts
//
// The files are drawn from a pool twice a workstation's size, shared by every
// workstation as an office's are, and 50 products have rules that recognise
// 1,000 of the pool's names. CORVANE_SCALE_EXTRA_FILES (default none) adds
// that many further file records in one SQL statement after the reports, so
// that the census is timed on a file set of millions without importing them.
// Needs CORVANE_TEST_PG (./x bench starts it).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/bare_reads.h"
#include "bench/common/help_option.h"
#include "bench/common/quiet_import_host.h"
#include "bench/common/ratio_reporter.h"
#include "bench/common/store_folder.h"
#include "import/driver.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "inventory/store/cursor.h"
#include "suite/collect/kvd_writer.h"
#include "suite/collect/scan_sink.h"
#include "suite/console/holdings.h"
#include "suite/console/store_census.h"
#include "suite/console/views_query.h"
#include "suite/console/workstation_list.h"
#include "suite/export/file_records.h"
#include "suite/export/station_record.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kProducts = 50;
constexpr DWORD kRulesPerProduct = 20;
constexpr int kFilesPerDirectory = 100;
constexpr int kListPage = 20;
constexpr std::size_t kFloorGroup = 500;  // lines of the workstation list's first page

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "scale_bench: %s\n", message.c_str());
    std::exit(1);
}

unsigned Setting(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') {
        return fallback;
    }
    char* end = nullptr;
    unsigned long n = std::strtoul(v, &end, 10);
    if (*end != '\0' || n == 0) {
        Fail(std::string(name) + " holds '" + v + "', not a positive count");
    }
    return static_cast<unsigned>(n);
}

struct Office {
    unsigned workstations = Setting("CORVANE_SCALE_WORKSTATIONS", 20);
    unsigned files = Setting("CORVANE_SCALE_FILES", 2000);
    unsigned floorWorkstations =
        std::min(workstations, Setting("CORVANE_SCALE_FLOOR_WORKSTATIONS", 20));
    DWORD Pool() const { return 2 * files; }
    // The pool file workstation w holds at place f.
    DWORD PoolFile(unsigned w, unsigned f) const { return (w * 7 + f) % Pool(); }
};

const Office& TheOffice() {
    static const Office office;
    return office;
}

KVD_FILEFOUND PoolBlock(DWORD i) {
    KVD_FILEFOUND f{};
    f.DATE = (14 << 9) | (3 << 5) | 15;  // 1994-03-15
    f.TIME = (14 << 11) | (30 << 5);
    f.SIZE = 1000 + i;
    f.ATTR = 0x20;
    f.CHECKSUM = 0xC0DE0000u + i;
    // Seven digits fit the eight letters of a name (pools are far smaller).
    std::snprintf(f.NAME, sizeof f.NAME, "F%u", i % 10000000u);
    std::snprintf(f.EXT, sizeof f.EXT, "%s", i % 3 == 0 ? "EXE" : "DLL");
    std::snprintf(f.PATH, sizeof f.PATH, "C:\\APPS\\PKG%u", i / kFilesPerDirectory);
    return f;
}

std::string StationName(unsigned w) {
    char name[16];
    std::snprintf(name, sizeof name, "WS-%05u", w);
    return name;
}

// One folder a run, so that runs at once never share their data files.
std::filesystem::path DataFolder() {
    return std::filesystem::temp_directory_path() /
           ("corvane_scale_bench_" + std::to_string(getpid()));
}

// The office's data files, written once by the collector's writer.
const std::vector<std::string>& DataFiles() {
    static const std::vector<std::string> paths = [] {
        const Office& o = TheOffice();
        auto folder = DataFolder();
        std::filesystem::create_directories(folder);
        std::vector<std::string> made;
        for (unsigned w = 1; w <= o.workstations; ++w) {
            std::string path = (folder / (StationName(w) + ".kvd")).string();
            KvdWriter writer;
            BYTE key[8] = {'S', 'C', 'A', 'L', 'E', 0, 0, 0};
            std::memcpy(key + 5, &w, 3);
            if (!writer.Open(path) || !writer.WriteHeader(key, StationName(w))) {
                Fail("cannot write " + path);
            }
            ScanTotals totals;
            ScanSink sink(writer, totals);
            for (unsigned f = 0; f < o.files; ++f) {
                if (!sink.Take(PoolBlock(o.PoolFile(w, f)))) {
                    Fail("cannot write " + path);
                }
            }
            if (!sink.Complete() || !writer.Finish()) {
                Fail("cannot write " + path);
            }
            made.push_back(path);
        }
        return made;
    }();
    return paths;
}

// Products whose rules recognise pool names, made before the import so
// that it links the files it brings.
void AddProductsAndRules() {
    const Office& o = TheOffice();
    for (DWORD p = 1; p <= kProducts; ++p) {
        char title[32];
        std::snprintf(title, sizeof title, "Product %03u", p);
        DWORD prod = opstest::ADDPRODUCT(title);
        for (DWORD r = 0; r < kRulesPerProduct; ++r) {
            KVD_FILEFOUND f = PoolBlock((p * 97 + r * 31) % o.Pool());
            RULE_RECORD rule{};
            rule.PROD_ID = prod;
            std::memcpy(rule.NAME, f.NAME, sizeof rule.NAME);
            std::memcpy(rule.EXT, f.EXT, sizeof rule.EXT);
            if (WORD s = ADD_RULE(rule); s != KV_OK) {
                Fail("ADD_RULE answered " + std::to_string(s));
            }
        }
    }
}

std::unique_ptr<opstest::TestStore> FreshStore() {
    std::string error;
    auto store = opstest::TestStore::OPEN(opstest::Engine::POSTGRESQL, error);
    if (!store) {
        Fail(error);
    }
    return store;
}

// The figures the summary prints, by what was measured: one a repetition
// (--benchmark_repetitions), the summary takes their median.
std::map<std::string, std::vector<double>>& Seconds() {
    static std::map<std::string, std::vector<double>> seconds;
    return seconds;
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Imports every data file into a new store with the office's rules.
std::unique_ptr<opstest::TestStore> ImportOffice(double* seconds) {
    const std::vector<std::string>& files = DataFiles();
    auto store = FreshStore();
    AddProductsAndRules();
    EXPORTSETSTORE(store->CONNECTIONTEXT().c_str());
    EXPORT exporter;
    if (exporter.INIT_CONNECT(0, 1) != 0) {
        Fail("the import cannot open the store");
    }
    bench::QuietImportHost host;
    static ImportBuffers buffers;
    Clock::time_point start = Clock::now();
    for (const std::string& path : files) {
        WORD status = ImportFile(host, exporter, buffers, path.c_str(), path.c_str());
        if (status != EXPORT_SCANDONE) {
            Fail("the import of " + path + " ended with status " + std::to_string(status));
        }
    }
    *seconds = Since(start);
    exporter.CLOSE_CONNECT();
    USMGTCOMMHANDLE = store->COMM();
    return store;
}

// The imported office the reading benchmarks share; imported untimed when
// the import benchmark was filtered out.
std::unique_ptr<opstest::TestStore>& Imported() {
    static std::unique_ptr<opstest::TestStore> store;
    return store;
}

opstest::TestStore& ImportedStore() {
    if (!Imported()) {
        double ignored = 0;
        Imported() = ImportOffice(&ignored);
    }
    return *Imported();
}

void BM_Import(benchmark::State& state) {
    const Office& o = TheOffice();
    DataFiles();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Imported().reset();
        state.ResumeTiming();
        Imported() = ImportOffice(&seconds);
    }
    double files = static_cast<double>(o.workstations) * o.files;
    Seconds()["import, per file"].push_back(seconds / files);
    state.counters["files_per_s"] = files / seconds;
    state.counters["instances"] = files;
}

// The floor: the first workstations' records stored by bare ADD_INST calls,
// kFloorGroup a transaction as the import groups its blocks.
void BM_AddInstFloor(benchmark::State& state) {
    const Office& o = TheOffice();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = FreshStore();
        std::vector<std::pair<PATH_RECORD, FILE_RECORD>> records;
        for (unsigned w = 1; w <= o.floorWorkstations; ++w) {
            for (unsigned f = 0; f < o.files; ++f) {
                PATH_RECORD path;
                FILE_RECORD file;
                KVDFILERECORDS(PoolBlock(o.PoolFile(w, f)), path, file);
                records.emplace_back(path, file);
            }
        }
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i % kFloorGroup == 0) {
                KVBEGINTRANS(store->COMM(), KV_TRANS_WRITE, nullptr);
            }
            DWORD wkst = static_cast<DWORD>(1 + i / o.files);
            if (WORD s = ADD_INST(wkst, records[i].first, records[i].second); s != KV_OK) {
                Fail("ADD_INST answered " + std::to_string(s));
            }
            if (i % kFloorGroup == kFloorGroup - 1 || i + 1 == records.size()) {
                if (WORD s = KVCOMMITTRANS(store->COMM()); s != KV_OK) {
                    Fail("the floor's commit answered " + std::to_string(s));
                }
            }
        }
        seconds = Since(start);
        state.PauseTiming();
        store.reset();
        if (Imported()) {
            USMGTCOMMHANDLE = Imported()->COMM();
        }
        state.ResumeTiming();
    }
    double files = static_cast<double>(o.floorWorkstations) * o.files;
    Seconds()["ADD_INST, per file"].push_back(seconds / files);
    state.counters["files_per_s"] = files / seconds;
}

template <typename WALK>
void TimedOnce(benchmark::State& state, const char* what, WALK walk) {
    HANDLE comm = ImportedStore().COMM();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        walk(comm);
        Seconds()[what].push_back(Since(start));
    }
}

void BM_ReportByProduct(benchmark::State& state) {
    TimedOnce(state, "report by product", [](HANDLE comm) {
        std::size_t rows = 0;
        WORD s = WalkProductHolders(
            comm, [&](const ProductHolders& p) { rows += p.workstations.size(); });
        if (s != KV_OK) {
            Fail("the report by product answered " + std::to_string(s));
        }
        benchmark::DoNotOptimize(rows);
    });
}

void BM_ReportByWorkstation(benchmark::State& state) {
    TimedOnce(state, "report by workstation", [](HANDLE comm) {
        std::size_t rows = 0;
        WORD s =
            WalkWorkstationHoldings(comm, [&](const WorkstationHoldings& w) { rows += w.files; });
        if (s != KV_OK) {
            Fail("the report by workstation answered " + std::to_string(s));
        }
        benchmark::DoNotOptimize(rows);
    });
}

// The reports' floor.
void BM_BareReads(benchmark::State& state) {
    TimedOnce(state, "bare reads",
              [](HANDLE comm) { benchmark::DoNotOptimize(bench::ReadLinksAndInstances(comm)); });
}

void FillExtraFiles();

void BM_StoreCensus(benchmark::State& state) {
    FillExtraFiles();
    TimedOnce(state, "store census", [&](HANDLE comm) {
        StoreCensus census = TakeStoreCensus(comm);
        if (census.status != KV_OK) {
            Fail("the census failed: " + census.failure);
        }
        state.counters["files"] = census.files;
        state.counters["workstations"] = census.workstations;
    });
}

// Counts the records of the cursor's set by walking them in key order.
template <typename CURSOR>
unsigned Walked(CURSOR& cursor) {
    unsigned count = 0;
    WORD status = cursor.Call(KV_GETFIRST);
    for (; status == KV_OK; status = cursor.Call(KV_GETNEXT)) {
        ++count;
    }
    if (!EndsScanNormally(status)) {
        Fail("a walk of the census answered " + std::to_string(status));
    }
    return count;
}

// The census as it was before the store kept counts: every record of the
// five sets walked in one read snapshot.
void BM_CensusByWalking(benchmark::State& state) {
    FillExtraFiles();
    TimedOnce(state, "census by walking", [&](HANDLE comm) {
        KVREADSNAPSHOT snapshot(comm);
        PROD_CURSOR products(comm, 0);
        VEND_CURSOR vendors(comm, 0);
        FILE_CURSOR files(comm, 0);
        STATION_CURSOR stations(comm, STATION_KEY_ID);
        DBRULE rules(comm);
        unsigned total =
            Walked(products) + Walked(vendors) + Walked(files) + Walked(stations) + Walked(rules);
        state.counters["records"] = total;
    });
}

// A connection of its own to the office's schema, for the floors asked of
// the server in SQL.
class SqlSession {
  public:
    explicit SqlSession(const opstest::TestStore& store)
        : conn_(PQconnectdb(store.PGCONNINFO().c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            Fail(std::string("cannot connect: ") + PQerrorMessage(conn_));
        }
        Run("SET search_path = " + store.PGSCHEMA());
    }
    ~SqlSession() { PQfinish(conn_); }
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    // The rows the statement answered.
    int Run(const std::string& sql) {
        PGresult* res = PQexec(conn_, sql.c_str());
        ExecStatusType status = PQresultStatus(res);
        int rows = status == PGRES_TUPLES_OK ? PQntuples(res) : 0;
        PQclear(res);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            Fail("the query failed: " + std::string(PQerrorMessage(conn_)) + sql);
        }
        return rows;
    }

  private:
    PGconn* conn_;
};

// Times one SQL statement on the office's schema.
void TimedSql(benchmark::State& state, const char* what, const std::string& sql) {
    SqlSession session(ImportedStore());
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int rows = session.Run(sql);
        Seconds()[what].push_back(Since(start));
        state.counters["rows"] = rows;
    }
}

// CORVANE_SCALE_EXTRA_FILES further file records, once, in one statement:
// only the census reads them (their names and keys are placeholders).
void FillExtraFiles() {
    static bool filled = false;
    const char* extra = std::getenv("CORVANE_SCALE_EXTRA_FILES");
    if (filled || extra == nullptr || *extra == '\0') {
        return;
    }
    filled = true;
    unsigned n = Setting("CORVANE_SCALE_EXTRA_FILES", 1);
    SqlSession session(ImportedStore());
    Clock::time_point start = Clock::now();
    session.Run(
        "INSERT INTO inv_file (rec, k1, k2, k3, k4) SELECT decode(repeat('00', 35), "
        "'hex'), '\\x7a'::bytea || int8send(g), int4send(0), '\\x7a'::bytea || "
        "int8send(g), '\\x00'::bytea FROM generate_series(1, " +
        std::to_string(n) + ") AS g");
    std::printf("(%u further file records added in %.1f s)\n", n, Since(start));
}

// The product report's floor: its pairs in one query on the tables, joined
// through the key indexes (a file link's key is its type and the file's
// identifier, an instance's key 3 the file's identifier).
void BM_KeyIndexQuery(benchmark::State& state) {
    TimedSql(state, "key-index query",
             "SELECT l.k1, i.k0 FROM inv_link l JOIN inv_wkst i ON i.k3 = substring(l.k0 FROM 2 "
             "FOR 4) WHERE substring(l.k0 FROM 1 FOR 1) = '\\x66'::bytea GROUP BY l.k1, i.k0");
}

// Who has what asked of the readable views, as the README shows it.
void BM_ViewsQuery(benchmark::State& state) {
    TimedSql(state, "views query", kWhoHasWhatOverViews);
}

// The census's floor: the server counts the same sets itself.
void BM_CountStar(benchmark::State& state) {
    FillExtraFiles();
    TimedSql(state, "count(*)",
             "SELECT (SELECT count(*) FROM inv_prod), (SELECT count(*) FROM inv_vend), "
             "(SELECT count(*) FROM inv_file), (SELECT count(*) FROM inv_station), "
             "(SELECT count(*) FROM inv_rule)");
}

void BM_WorkstationListPage(benchmark::State& state) {
    TimedOnce(state, "workstation list page", [](HANDLE comm) {
        WorkstationList list(comm);
        VLBITEM item{};
        UINT msg = VLBN_GETFIRST;
        for (int line = 0; line < kListPage; ++line, msg = VLBN_GETNEXT) {
            if (!list.Answer(msg, item) || item.status != KV_OK) {
                break;
            }
        }
    });
}

double Figure(const char* what) {
    auto found = Seconds().find(what);
    return found == Seconds().end() ? -1 : bench::MedianOf(found->second);
}

// "(3 runs: 0.95x to 1.10x)": each run's ratio to the floor's median, when
// the figure was measured more than once.
std::string Spread(const char* what, double floor) {
    auto found = Seconds().find(what);
    if (found == Seconds().end() || found->second.size() < 2 || floor <= 0) {
        return "";
    }
    auto [lo, hi] = std::minmax_element(found->second.begin(), found->second.end());
    char text[64];
    std::snprintf(text, sizeof text, "   (%zu runs: %.2fx to %.2fx)", found->second.size(),
                  *lo / floor, *hi / floor);
    return text;
}

// A time in seconds, or in milliseconds below one.
std::string Shown(double seconds) {
    char text[32];
    if (seconds < 1) {
        std::snprintf(text, sizeof text, "%8.2f ms", seconds * 1000);
    } else {
        std::snprintf(text, sizeof text, "%8.3f s ", seconds);
    }
    return text;
}

void PrintLine(const char* what, const char* floor) {
    double t = Figure(what);
    if (t < 0) {
        return;
    }
    double f = floor != nullptr ? Figure(floor) : -1;
    if (f > 0) {
        std::printf("  %-24s %s   floor (%s) %s   %6.2fx%s\n", what, Shown(t).c_str(), floor,
                    Shown(f).c_str(), t / f, Spread(what, f).c_str());
    } else {
        std::printf("  %-24s %s\n", what, Shown(t).c_str());
    }
}

void PrintSummary() {
    const Office& o = TheOffice();
    std::printf("\nOffice of %u workstations x %u files (%u instances) on PostgreSQL:\n",
                o.workstations, o.files, o.workstations * o.files);
    double perFile = Figure("import, per file");
    double floorPerFile = Figure("ADD_INST, per file");
    if (perFile > 0) {
        std::printf("  %-24s %12.0f files/s", "import", 1 / perFile);
        if (floorPerFile > 0) {
            std::printf("   floor (ADD_INST, %u ws) %8.0f files/s   %6.2fx", o.floorWorkstations,
                        1 / floorPerFile, perFile / floorPerFile);
        }
        std::printf("\n");
    }
    PrintLine("report by product", "key-index query");
    PrintLine("views query", "report by product");
    PrintLine("report by workstation", "bare reads");
    PrintLine("store census", "count(*)");
    PrintLine("census by walking", "count(*)");
    PrintLine("workstation list page", nullptr);
    double census = Figure("store census"), page = Figure("workstation list page");
    if (census >= 0 && page >= 0) {
        std::printf("  %-24s %s   (goal: 2 s at any size)\n", "console's first window",
                    Shown(census + page).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: scale_bench [benchmark options]\n"
            "An office on PostgreSQL (CORVANE_TEST_PG): CORVANE_SCALE_WORKSTATIONS\n"
            "workstations (default 20) x CORVANE_SCALE_FILES files (default 2000) written as\n"
            "data files and imported, then the reports and the console's first window, each\n"
            "beside its floor. CORVANE_SCALE_FLOOR_WORKSTATIONS (default 20) sets how many\n"
            "workstations the import's floor stores. CORVANE_SCALE_EXTRA_FILES adds that many\n"
            "file records before the census is timed. The data files go to CORVANE_BENCH_DIR,\n"
            "TMPDIR or /dev/shm.\n\n");
        benchmark::Initialize(&argc, argv);
        return 0;
    }
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg == nullptr || *pg == '\0') {
        std::fprintf(stderr, "scale_bench: CORVANE_TEST_PG is not set; nothing was measured\n");
        return 1;
    }
    bench::UseStoreFolder("/dev/shm");
    auto once = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(1);
    };
    once("scale/import", BM_Import);
    once("scale/add_inst_floor", BM_AddInstFloor);
    once("scale/report_by_product", BM_ReportByProduct);
    once("scale/report_by_workstation", BM_ReportByWorkstation);
    once("scale/bare_reads", BM_BareReads);
    once("scale/key_index_query", BM_KeyIndexQuery);
    once("scale/views_query", BM_ViewsQuery);
    once("scale/store_census", BM_StoreCensus);
    once("scale/census_by_walking", BM_CensusByWalking);
    once("scale/count_star", BM_CountStar);
    once("scale/workstation_list_page", BM_WorkstationListPage);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    Imported().reset();
    std::error_code ignored;
    std::filesystem::remove_all(DataFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}
