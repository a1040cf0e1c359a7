// The inventory operations against the floor set by their own requests.
//
// An operation of DBFUNC is a sequence of store requests. Each benchmark
// times the operation, then times the same requests issued directly on
// cursors (no key checks, no rule comparison, no loop logic), in the same
// iteration against the same data, and reports both and their ratio:
//
//   ADD_RULE         a rule whose name matches 100,000 stored files
//   DEL_PROD         a product with 10,000 links
//   QUERY_PROD2FILE  a product with 99 file links (the selection dialog's
//                    largest list)
//
// A ratio near 1 means the operation costs what its requests cost. The
// benchmarks run on an SQLite store in a temporary folder. With
// CORVANE_BENCH_POSTGRESQL=1 they run on PostgreSQL too, in the test server
// that CORVANE_TEST_PG names (./x bench starts it); that adds minutes, since
// ADD_RULE alone makes 400,000 requests there per measurement.
//
// Every SQLite request is synced to disk before it returns, and on a shared
// disk a sync costs milliseconds with a wide spread: 400,000 synced requests
// for one ADD_RULE measurement would take a quarter of an hour and drown
// the ratio in disk noise. Unless TMPDIR says otherwise the SQLite store is
// therefore made in /dev/shm (memory), where the sync is cheap and what is
// left is the cost of the requests themselves.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"

namespace {

using opstest::Engine;
using Clock = std::chrono::steady_clock;

constexpr DWORD RULE_FILES = 100000;
constexpr DWORD PRODUCT_LINKS = 10000;
constexpr DWORD QUERY_LINKS = 99;

// One store per engine for the whole run; made on first use.
std::map<Engine, std::unique_ptr<opstest::TestStore>> STORES;

bool USESTORE(benchmark::State& state, Engine engine) {
    auto& store = STORES[engine];
    if (!store) {
        std::string error;
        store = opstest::TestStore::OPEN(engine, error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return false;
        }
    }
    USMGTCOMMHANDLE = store->COMM();
    return true;
}

double SECONDSSINCE(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void REPORT(benchmark::State& state, double opSeconds, double bareSeconds, double requests) {
    state.counters["bare_ms"] =
        benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["op_ms"] =
        benchmark::Counter(opSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareSeconds > 0 ? opSeconds / bareSeconds : 0;
    state.counters["requests"] = requests;
}

void CHECK(benchmark::State& state, WORD status, const char* what) {
    if (status != KV_OK) {
        std::string message = std::string(what) + ": status " + std::to_string(status);
        state.SkipWithError(message.c_str());
    }
}

// Times one call of `run`, which answers a store status, and checks that
// status.
template <typename RUN>
double TIMED(benchmark::State& state, const char* what, RUN run) {
    auto start = Clock::now();
    WORD status = run();
    double seconds = SECONDSSINCE(start);
    CHECK(state, status, what);
    return seconds;
}

// Times the operation and its bare requests once per iteration, taking
// turns at going first so that neither always meets the store as the other
// left it. The iteration time is the operation's.
template <typename OP, typename BARE>
void RUNPAIR(benchmark::State& state, OP timeOp, BARE timeBare, double requests) {
    double op = 0, bare = 0;
    bool opFirst = true;
    for (auto _ : state) {
        double opSeconds = 0, bareSeconds = 0;
        if (opFirst) {
            opSeconds = timeOp();
            bareSeconds = timeBare();
        } else {
            bareSeconds = timeBare();
            opSeconds = timeOp();
        }
        opFirst = !opFirst;
        state.SetIterationTime(opSeconds);
        op += opSeconds;
        bare += bareSeconds;
    }
    REPORT(state, op, bare, requests);
}

// ADD_RULE ------------------------------------------------------------------

// 100,000 files of one name and extension (and a few of a neighbouring name
// after them), stored once per store.
void STORERULEFILES() {
    static std::map<HANDLE, bool> done;
    if (done[USMGTCOMMHANDLE]) {
        return;
    }
    FILE_CURSOR files(USMGTCOMMHANDLE, 0);
    for (DWORD i = 0; i < RULE_FILES + 10; ++i) {
        files.Rec() = opstest::MAKEFILE(i < RULE_FILES ? "SETUP" : "SETUPX", "EXE", 1000 + i);
        files.Call(KV_INSERT);
    }
    done[USMGTCOMMHANDLE] = true;
}

RULE_RECORD SETUPRULE() {
    RULE_RECORD rule{};
    rule.PROD_ID = 1;
    SETFIELDTEXT(rule.NAME, "SETUP");
    SETFIELDTEXT(rule.EXT, "EXE");
    rule.FLAGS = RULEFLAG::SIZE_FROM | RULEFLAG::SIZE_TO;
    rule.SIZE_FROM = 0;
    rule.SIZE_TO = 0xFFFFFFFF;
    return rule;
}

// The requests of ADD_RULE, made directly: insert the rule, position on the
// first file, then one link insert and one get next per file.
WORD BAREADDRULE(DWORD& ruleId) {
    DBRULE rules(USMGTCOMMHANDLE);
    rules.Rec() = SETUPRULE();
    WORD status = rules.Call(KV_INSERT);
    ruleId = rules.Rec().ID;
    LINK_CURSOR links(USMGTCOMMHANDLE, 0);
    FILE_CURSOR files(USMGTCOMMHANDLE, 1);
    files.Rec() = {};
    SETFIELDTEXT(files.Rec().NAME, "SETUP");
    SETFIELDTEXT(files.Rec().EXT, "EXE");
    status |= files.Call(KV_GETGE);
    for (DWORD i = 0; i < RULE_FILES; ++i) {
        links.Rec() = {LINK_TYPE_FILE, files.Rec().ID, 1, ruleId};
        status |= links.Call(KV_INSERT);
        files.Call(KV_GETNEXT);
    }
    return status;
}

void BM_ADD_RULE(benchmark::State& state, Engine engine) {
    if (!USESTORE(state, engine)) {
        return;
    }
    STORERULEFILES();
    auto timeOp = [&state] {
        RULE_RECORD rule = SETUPRULE();
        double seconds = TIMED(state, "ADD_RULE", [&rule] { return ADD_RULE(rule); });
        CHECK(state, DEL_RULE(rule.ID), "DEL_RULE");
        return seconds;
    };
    auto timeBare = [&state] {
        DWORD rule = 0;
        double seconds = TIMED(state, "bare requests", [&rule] { return BAREADDRULE(rule); });
        CHECK(state, DEL_RULE(rule), "DEL_RULE");
        return seconds;
    };
    // Open and close of three sets, the rule insert, the first positioning,
    // then per file a link insert and a get next.
    RUNPAIR(state, timeOp, timeBare, 6 + 2 + 2.0 * RULE_FILES);
}

// DEL_PROD ------------------------------------------------------------------

DWORD STOREPRODUCTWITHLINKS() {
    DWORD prod = opstest::ADDPRODUCT("Big Suite");
    LINK_CURSOR links(USMGTCOMMHANDLE, 0);
    for (DWORD i = 0; i < PRODUCT_LINKS; ++i) {
        links.Rec() = {i % 2 ? LINK_TYPE_FILE : LINK_TYPE_VEND, 100000 + i, prod, 0};
        links.Call(KV_INSERT);
    }
    return prod;
}

// The requests of DEL_PROD, made directly.
WORD BAREDELPROD(DWORD prod) {
    LINK_CURSOR links(USMGTCOMMHANDLE, 1);
    links.Rec() = {};
    links.Rec().PROD_ID = prod;
    WORD status = 0;
    for (DWORD i = 0; i < PRODUCT_LINKS; ++i) {
        links.Call(KV_GETEQUAL);
        status |= links.Call(KV_DELETE);
    }
    links.Call(KV_GETEQUAL);  // finds no further link
    PROD_CURSOR products(USMGTCOMMHANDLE, 0);
    products.Rec() = {};
    products.Rec().ID = prod;
    status |= products.Call(KV_GETEQUAL);
    status |= products.Call(KV_DELETE);
    return status;
}

void BM_DEL_PROD(benchmark::State& state, Engine engine) {
    if (!USESTORE(state, engine)) {
        return;
    }
    auto timeOp = [&state] {
        DWORD prod = STOREPRODUCTWITHLINKS();
        return TIMED(state, "DEL_PROD", [prod] { return DEL_PROD(prod); });
    };
    auto timeBare = [&state] {
        DWORD prod = STOREPRODUCTWITHLINKS();
        return TIMED(state, "bare requests", [prod] { return BAREDELPROD(prod); });
    };
    // Open and close of two sets, a get equal and a delete per link, the
    // positioning that ends the scan, and the product's get equal and delete.
    RUNPAIR(state, timeOp, timeBare, 4 + 2.0 * PRODUCT_LINKS + 3);
}

// QUERY_PROD2FILE -----------------------------------------------------------

DWORD STOREQUERYLINKS() {
    static std::map<HANDLE, DWORD> prods;
    DWORD& prod = prods[USMGTCOMMHANDLE];
    if (prod == 0) {
        prod = opstest::ADDPRODUCT("Selected");
        DWORD next = opstest::ADDPRODUCT("Next");
        for (DWORD i = 0; i < QUERY_LINKS; ++i) {
            opstest::ADDLINK('f', 200000 + i, prod);
            opstest::ADDLINK('f', 300000 + i, next);
        }
    }
    return prod;
}

// The requests of QUERY_PROD2FILE, made directly: position, then one get
// next per link (the last lands on the next product).
DWORD BAREQUERY(DWORD prod) {
    LINK_CURSOR links(USMGTCOMMHANDLE, 1);
    links.Rec() = {};
    links.Rec().PROD_ID = prod;
    DWORD sum = 0;
    links.Call(KV_GETEQUAL);
    for (DWORD i = 0; i < QUERY_LINKS; ++i) {
        sum += links.Rec().ITEM_ID;
        links.Call(KV_GETNEXT);
    }
    return sum;
}

void BM_QUERY_PROD2FILE(benchmark::State& state, Engine engine) {
    if (!USESTORE(state, engine)) {
        return;
    }
    DWORD prod = STOREQUERYLINKS();
    auto timeOp = [&state, prod] {
        DWORD ids[100];
        auto start = Clock::now();
        QUERY_PROD2FILE(prod, ids, 100);
        double seconds = SECONDSSINCE(start);
        benchmark::DoNotOptimize(ids);
        if (ids[QUERY_LINKS] != 0 || ids[QUERY_LINKS - 1] == 0) {
            state.SkipWithError("QUERY_PROD2FILE did not list 99 links");
        }
        return seconds;
    };
    auto timeBare = [prod] {
        auto start = Clock::now();
        benchmark::DoNotOptimize(BAREQUERY(prod));
        return SECONDSSINCE(start);
    };
    // Open and close, the positioning and 99 get next.
    RUNPAIR(state, timeOp, timeBare, 2 + 1 + QUERY_LINKS);
}

void REGISTER(Engine engine) {
    std::string suffix = std::string("/") + opstest::ENGINENAME(engine);
    benchmark::RegisterBenchmark(("ADD_RULE_100000_files" + suffix).c_str(), BM_ADD_RULE, engine)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(engine == Engine::SQLITE ? 2 : 1);
    benchmark::RegisterBenchmark(("DEL_PROD_10000_links" + suffix).c_str(), BM_DEL_PROD, engine)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(engine == Engine::SQLITE ? 4 : 2);
    benchmark::RegisterBenchmark(("QUERY_PROD2FILE_99_links" + suffix).c_str(), BM_QUERY_PROD2FILE,
                                 engine)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf(
                "usage: ops_bench [benchmark options]\n"
                "Times ADD_RULE (100,000 matching files), DEL_PROD (10,000 links) and\n"
                "QUERY_PROD2FILE (99 links) beside the bare store requests they make, on\n"
                "SQLite and, with CORVANE_BENCH_POSTGRESQL=1, on PostgreSQL "
                "(CORVANE_TEST_PG).\n\n");
            benchmark::Initialize(&argc, argv);  // prints the library's options
            return 0;
        }
    }
    const char* tmpdir = std::getenv("TMPDIR");
    if ((tmpdir == nullptr || *tmpdir == '\0') && access("/dev/shm", W_OK) == 0) {
        setenv("TMPDIR", "/dev/shm", 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    REGISTER(Engine::SQLITE);
    const char* pg = std::getenv("CORVANE_BENCH_POSTGRESQL");
    if (pg != nullptr && std::string(pg) == "1") {
        REGISTER(Engine::POSTGRESQL);
    }
    benchmark::RunSpecifiedBenchmarks();
    STORES.clear();
    benchmark::Shutdown();
    return 0;
}
