// The inventory operations, each in three forms on the same data:
//
//   operation      the operation of DBFUNC: its requests in one transaction
//                  with one commit
//   per_request    the same requests made directly on cursors, each
//                  committed on its own, as the operations made them before
//                  they ran in a transaction
//   one_statement  the same change as bulk SQL written by hand, in one
//                  transaction on a direct connection to the same database
//                  (the floor: no record-at-a-time protocol at all)
//
//   ADD_RULE         a rule whose name matches 100,000 stored files
//   DEL_PROD         a product with 10,000 links
//   QUERY_PROD2FILE  a product with 99 file links (the selection dialog's
//                    largest list); no one_statement form
//
// The SQLite store is made on disk, where every commit is a real sync:
// in CORVANE_BENCH_DIR, else TMPDIR, else /var/tmp. When CORVANE_TEST_PG
// names a PostgreSQL server (./x bench starts one), every benchmark runs
// there too. After the table the ratios of the forms are printed.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/help_option.h"
#include "bench/common/ratio_reporter.h"
#include "bench/common/store_folder.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "suite/kvcomreq/key_codec.h"
#include "suite/kvcomreq/set_catalog.h"

namespace {

using opstest::Engine;
using Clock = std::chrono::steady_clock;

constexpr DWORD RULE_FILES = 100000;
constexpr DWORD PRODUCT_LINKS = 10000;
constexpr DWORD QUERY_LINKS = 99;

void FAIL(const std::string& message) {
    std::fprintf(stderr, "ops_bench: %s\n", message.c_str());
    std::exit(1);
}

double SECONDSSINCE(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The encoded value of key `key` of a record of set `setNumber`.
kv::KeyValue KEYOF(WORD setNumber, int key, const void* record) {
    kv::KeyValue value;
    kv::EncodeKey(kv::FindSet(setNumber)->keys[key], static_cast<const std::uint8_t*>(record),
                  value);
    return value;
}

// A store per engine for the whole run, with a direct connection beside
// the store's own for the hand-written SQL.
struct Store {
    std::unique_ptr<opstest::TestStore> store;
    sqlite3* db = nullptr;
    PGconn* pg = nullptr;
    bool ruleFiles = false;
    DWORD queryProd = 0;

    ~Store() {
        sqlite3_close(db);
        PQfinish(pg);
    }
};
std::map<Engine, std::unique_ptr<Store>> STORES;

// The links a rule makes, as SQLite functions for the hand-written SQL:
// linkrec(item, prod, rule) is the packed LINK_RECORD of an "f" link and
// linkkey(n, item, prod, rule) its key n.
LINK_RECORD LINKFROM(sqlite3_value** args) {
    return {LINK_TYPE_FILE, static_cast<DWORD>(sqlite3_value_int64(args[0])),
            static_cast<DWORD>(sqlite3_value_int64(args[1])),
            static_cast<DWORD>(sqlite3_value_int64(args[2]))};
}

void SQLITELINKREC(sqlite3_context* context, int, sqlite3_value** args) {
    LINK_RECORD link = LINKFROM(args);
    sqlite3_result_blob(context, &link, sizeof link, SQLITE_TRANSIENT);
}

void SQLITELINKKEY(sqlite3_context* context, int, sqlite3_value** args) {
    LINK_RECORD link = LINKFROM(args + 1);
    kv::KeyValue key = KEYOF(LINK_SET, sqlite3_value_int(args[0]), &link);
    sqlite3_result_blob(context, key.bytes, key.size, SQLITE_TRANSIENT);
}

Store& USESTORE(Engine engine) {
    std::unique_ptr<Store>& s = STORES[engine];
    if (s) {
        USMGTCOMMHANDLE = s->store->COMM();
        return *s;
    }
    s = std::make_unique<Store>();
    std::string error;
    s->store = opstest::TestStore::OPEN(engine, error);
    if (!s->store) {
        FAIL(error);
    }
    if (engine == Engine::SQLITE) {
        std::string file = s->store->CONNECTIONTEXT().substr(7);  // after "sqlite:"
        if (sqlite3_open(file.c_str(), &s->db) != SQLITE_OK) {
            FAIL("cannot open " + file);
        }
        sqlite3_busy_timeout(s->db, 10000);
        sqlite3_exec(s->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_create_function(s->db, "linkrec", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                SQLITELINKREC, nullptr, nullptr);
        sqlite3_create_function(s->db, "linkkey", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                SQLITELINKKEY, nullptr, nullptr);
    } else {
        s->pg = PQconnectdb(s->store->PGCONNINFO().c_str());
        std::string path = "SET search_path = " + s->store->PGSCHEMA();
        if (PQstatus(s->pg) != CONNECTION_OK) {
            FAIL(PQerrorMessage(s->pg));
        }
        PQclear(PQexec(s->pg, path.c_str()));
    }
    USMGTCOMMHANDLE = s->store->COMM();
    return *s;
}

// Hand-written SQL in one transaction ----------------------------------------

void SQLITERUN(sqlite3* db, const char* sql, const std::vector<kv::KeyValue>& blobs,
               const std::vector<sqlite3_int64>& numbers, sqlite3_int64* lastRowId = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        FAIL(sqlite3_errmsg(db));
    }
    int i = 1;
    for (const kv::KeyValue& b : blobs) {
        sqlite3_bind_blob(stmt, i++, b.bytes, b.size, SQLITE_STATIC);
    }
    for (sqlite3_int64 n : numbers) {
        sqlite3_bind_int64(stmt, i++, n);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        FAIL(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    if (lastRowId) {
        *lastRowId = sqlite3_last_insert_rowid(db);
    }
}

std::string PGRUN(PGconn* pg, const std::string& sql, const std::vector<kv::KeyValue>& blobs,
                  const std::vector<std::string>& texts) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const kv::KeyValue& b : blobs) {
        values.push_back(reinterpret_cast<const char*>(b.bytes));
        lengths.push_back(b.size);
        formats.push_back(1);
    }
    for (const std::string& t : texts) {
        values.push_back(t.c_str());
        lengths.push_back(0);
        formats.push_back(0);
    }
    PGresult* res = PQexecParams(pg, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), lengths.data(), formats.data(), 0);
    ExecStatusType status = PQresultStatus(res);
    std::string first =
        status == PGRES_TUPLES_OK && PQntuples(res) > 0 ? PQgetvalue(res, 0, 0) : "";
    PQclear(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        FAIL(PQerrorMessage(pg));
    }
    return first;
}

void DIRECT(Store& s, const char* sql) {
    if (s.db) {
        SQLITERUN(s.db, sql, {}, {});
    } else {
        PGRUN(s.pg, sql, {}, {});
    }
}

// A 32-bit number as PostgreSQL bytes, big-endian (key order) or
// little-endian (the packed record).
std::string PGBE4(const std::string& e) {
    return "substring(int8send((" + e + ")::bigint) from 5)";
}
std::string PGLE4(const std::string& e) {
    std::string x = "(" + e + ")::bigint";
    return "set_byte(set_byte(set_byte(set_byte('\\x00000000'::bytea, 0, (" + x +
           " & 255)::int), "
           "1, ((" +
           x + " >> 8) & 255)::int), 2, ((" + x + " >> 16) & 255)::int), 3, ((" + x +
           " >> 24) & 255)::int)";
}

// DEL_PROD as three statements: the links, the rules, the product.
void SQLDELPROD(Store& s, DWORD prod) {
    PROD_RECORD p{};
    p.ID = prod;
    LINK_RECORD l{};
    l.PROD_ID = prod;
    RULE_RECORD r{};
    r.PROD_ID = prod;
    kv::KeyValue linkKey = KEYOF(LINK_SET, 1, &l);
    kv::KeyValue ruleKey = KEYOF(RULE_SET, 1, &r);
    DIRECT(s, "BEGIN");
    if (s.db) {
        SQLITERUN(s.db, "DELETE FROM inv_link WHERE k1 = ?1", {linkKey}, {});
        SQLITERUN(s.db, "DELETE FROM inv_rule WHERE k1 = ?1", {ruleKey}, {});
        SQLITERUN(s.db, "DELETE FROM inv_prod WHERE rid = ?1", {}, {prod});
    } else {
        PGRUN(s.pg, "DELETE FROM inv_link WHERE k1 = $1", {linkKey}, {});
        PGRUN(s.pg, "DELETE FROM inv_rule WHERE k1 = $1", {ruleKey}, {});
        PGRUN(s.pg, "DELETE FROM inv_prod WHERE rid = $1", {}, {std::to_string(prod)});
    }
    DIRECT(s, "COMMIT");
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

// ADD_RULE as two statements: the rule, then one INSERT ... SELECT of a
// link per file of the rule's name and extension (every one matches the
// rule's size range). Answers the rule's identifier.
DWORD SQLADDRULE(Store& s) {
    RULE_RECORD rule = SETUPRULE();
    kv::KeyValue from, to;  // the files whose key 1 begins "SETUP\0EXE\0"
    const char prefix[] = "SETUP\0EXE";
    std::memcpy(from.bytes, prefix, sizeof prefix);
    from.size = sizeof prefix;
    to = from;
    to.bytes[to.size - 1] = 1;
    kv::KeyValue k1 = KEYOF(RULE_SET, 1, &rule);
    kv::KeyValue k2 = KEYOF(RULE_SET, 2, &rule);
    kv::KeyValue rec;
    std::memcpy(rec.bytes, &rule, sizeof rule);
    rec.size = sizeof rule;
    DIRECT(s, "BEGIN");
    DWORD ruleId = 0;
    if (s.db) {
        sqlite3_int64 rid = 0;
        SQLITERUN(s.db, "INSERT INTO inv_rule (rec, k1, k2) VALUES (?1, ?2, ?3)", {rec, k1, k2}, {},
                  &rid);
        ruleId = static_cast<DWORD>(rid);
        SQLITERUN(s.db,
                  "INSERT INTO inv_link (rec, k0, k1, k2, k3) SELECT linkrec(rid, ?3, ?4), "
                  "linkkey(0, rid, ?3, ?4), linkkey(1, rid, ?3, ?4), linkkey(2, rid, ?3, ?4), "
                  "linkkey(3, rid, ?3, ?4) FROM inv_file WHERE k1 >= ?1 AND k1 < ?2",
                  {from, to}, {rule.PROD_ID, ruleId});
    } else {
        ruleId = static_cast<DWORD>(std::stoul(
            PGRUN(s.pg, "INSERT INTO inv_rule (rec, k1, k2) VALUES ($1, $2, $3) RETURNING rid",
                  {rec, k1, k2}, {})));
        std::string f = "'\\x66'::bytea";
        std::string item = PGBE4("rid");
        std::string sql = "INSERT INTO inv_link (rec, k0, k1, k2, k3) SELECT " + f + " || " +
                          PGLE4("rid") + " || " + PGLE4("$3") + " || " + PGLE4("$4") + ", " + f +
                          " || " + item + ", " + PGBE4("$3") + ", " + f + " || " + item + " || " +
                          PGBE4("$3") + ", " + PGBE4("$4") +
                          " FROM inv_file WHERE k1 >= $1 AND k1 < $2";
        PGRUN(s.pg, sql, {from, to}, {std::to_string(rule.PROD_ID), std::to_string(ruleId)});
    }
    DIRECT(s, "COMMIT");
    return ruleId;
}

// Fixtures --------------------------------------------------------------------

// 100,000 files of one name and extension (and a few of a neighbouring
// name after them), stored once per store.
void STORERULEFILES(Store& s) {
    if (s.ruleFiles) {
        return;
    }
    KVBEGINBULK(USMGTCOMMHANDLE);
    {
        FILE_CURSOR files(USMGTCOMMHANDLE, 0);
        for (DWORD i = 0; i < RULE_FILES + 10; ++i) {
            files.Rec() = opstest::MAKEFILE(i < RULE_FILES ? "SETUP" : "SETUPX", "EXE", 1000 + i);
            files.Call(KV_INSERT);
        }
    }
    if (KVENDBULK(USMGTCOMMHANDLE) != KV_OK) {
        FAIL("cannot store the files");
    }
    s.ruleFiles = true;
}

DWORD STOREPRODUCTWITHLINKS() {
    KVBEGINBULK(USMGTCOMMHANDLE);
    DWORD prod = opstest::ADDPRODUCT("Big Suite");
    {
        LINK_CURSOR links(USMGTCOMMHANDLE, 0);
        for (DWORD i = 0; i < PRODUCT_LINKS; ++i) {
            links.Rec() = {i % 2 ? LINK_TYPE_FILE : LINK_TYPE_VEND, 100000 + i, prod, 0};
            links.Call(KV_INSERT);
        }
    }
    if (KVENDBULK(USMGTCOMMHANDLE) != KV_OK) {
        FAIL("cannot store the links");
    }
    return prod;
}

// The requests of ADD_RULE, made directly and each on its own: insert the
// rule, position on the first file, then a link insert and a get next per
// file.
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

// The requests of DEL_PROD, made directly and each on its own.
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

// The benchmarks ----------------------------------------------------------------

enum class Form { OPERATION, PER_REQUEST, ONE_STATEMENT };

void CHECK(benchmark::State& state, WORD status, const char* what) {
    if (status != KV_OK) {
        std::string message = std::string(what) + ": status " + std::to_string(status);
        state.SkipWithError(message.c_str());
    }
}

void BM_ADD_RULE(benchmark::State& state, Engine engine, Form form) {
    Store& s = USESTORE(engine);
    STORERULEFILES(s);
    for (auto _ : state) {
        DWORD ruleId = 0;
        WORD status = KV_OK;
        auto start = Clock::now();
        if (form == Form::OPERATION) {
            RULE_RECORD rule = SETUPRULE();
            status = ADD_RULE(rule);
            ruleId = rule.ID;
        } else if (form == Form::PER_REQUEST) {
            status = BAREADDRULE(ruleId);
        } else {
            ruleId = SQLADDRULE(s);
        }
        state.SetIterationTime(SECONDSSINCE(start));
        CHECK(state, status, "ADD_RULE");
        if (opstest::ALLRULES().size() != 1) {
            state.SkipWithError("not one rule stored");
        }
        CHECK(state, DEL_RULE(ruleId), "DEL_RULE");
    }
    state.counters["links"] = RULE_FILES;
}

void BM_DEL_PROD(benchmark::State& state, Engine engine, Form form) {
    Store& s = USESTORE(engine);
    for (auto _ : state) {
        state.PauseTiming();
        DWORD prod = STOREPRODUCTWITHLINKS();
        state.ResumeTiming();
        WORD status = KV_OK;
        auto start = Clock::now();
        if (form == Form::OPERATION) {
            status = DEL_PROD(prod);
        } else if (form == Form::PER_REQUEST) {
            status = BAREDELPROD(prod);
        } else {
            SQLDELPROD(s, prod);
        }
        state.SetIterationTime(SECONDSSINCE(start));
        CHECK(state, status, "DEL_PROD");
        if (!opstest::ALLLINKS().empty()) {
            state.SkipWithError("links left");
        }
    }
    state.counters["links"] = PRODUCT_LINKS;
}

DWORD STOREQUERYLINKS(Store& s) {
    if (s.queryProd == 0) {
        s.queryProd = opstest::ADDPRODUCT("Selected");
        DWORD next = opstest::ADDPRODUCT("Next");
        for (DWORD i = 0; i < QUERY_LINKS; ++i) {
            opstest::ADDLINK('f', 200000 + i, s.queryProd);
            opstest::ADDLINK('f', 300000 + i, next);
        }
    }
    return s.queryProd;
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

void BM_QUERY_PROD2FILE(benchmark::State& state, Engine engine, Form form) {
    Store& s = USESTORE(engine);
    DWORD prod = STOREQUERYLINKS(s);
    for (auto _ : state) {
        DWORD ids[100] = {};
        auto start = Clock::now();
        if (form == Form::OPERATION) {
            QUERY_PROD2FILE(prod, ids, 100);
        } else {
            ids[0] = BAREQUERY(prod);
            ids[QUERY_LINKS - 1] = 1;
        }
        state.SetIterationTime(SECONDSSINCE(start));
        benchmark::DoNotOptimize(ids);
        if (ids[QUERY_LINKS] != 0 || ids[QUERY_LINKS - 1] == 0) {
            state.SkipWithError("QUERY_PROD2FILE did not list 99 links");
        }
    }
}

const char* FORMNAME(Form form) {
    return form == Form::OPERATION     ? "operation"
           : form == Form::PER_REQUEST ? "per_request"
                                       : "one_statement";
}

std::string NAME(const char* op, Engine engine, Form form) {
    return std::string(op) + "/" + opstest::ENGINENAME(engine) + "/" + FORMNAME(form);
}

void REGISTER(Engine engine, std::vector<bench::RatioPair>& pairs,
              std::vector<std::string>& names) {
    struct Op {
        const char* name;
        void (*fn)(benchmark::State&, Engine, Form);
        int iterations;
        bool statement;
    };
    const Op ops[] = {
        {"DEL_PROD_10000_links", BM_DEL_PROD, 3, true},
        {"ADD_RULE_100000_files", BM_ADD_RULE, 1, true},
        {"QUERY_PROD2FILE_99_links", BM_QUERY_PROD2FILE, 0, false},
    };
    for (const Op& op : ops) {
        for (Form form : {Form::OPERATION, Form::PER_REQUEST, Form::ONE_STATEMENT}) {
            if (form == Form::ONE_STATEMENT && !op.statement) {
                continue;
            }
            names.push_back(NAME(op.name, engine, form));
            auto* b = benchmark::RegisterBenchmark(names.back().c_str(), op.fn, engine, form)
                          ->UseManualTime()
                          ->Unit(op.statement ? benchmark::kMillisecond : benchmark::kMicrosecond);
            if (op.iterations > 0) {
                b->Iterations(op.iterations);
            }
        }
    }
    // The names live in `names`, which is reserved up front, so the
    // pointers stay valid.
    std::size_t n = names.size();
    std::size_t at = n - 8;
    pairs.push_back({names[at + 1].c_str(), names[at].c_str()});      // DEL_PROD per request / op
    pairs.push_back({names[at].c_str(), names[at + 2].c_str()});      // DEL_PROD op / statement
    pairs.push_back({names[at + 4].c_str(), names[at + 3].c_str()});  // ADD_RULE per request / op
    pairs.push_back({names[at + 3].c_str(), names[at + 5].c_str()});  // ADD_RULE op / statement
    pairs.push_back({names[at + 7].c_str(), names[at + 6].c_str()});  // query per request / op
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::HelpAsked(argc, argv)) {
        std::printf(
            "usage: ops_bench [benchmark options]\n"
            "Times ADD_RULE (100,000 matching files), DEL_PROD (10,000 links) and\n"
            "QUERY_PROD2FILE (99 links) as operations (one transaction), as their requests\n"
            "each committed on its own, and as hand-written bulk SQL; on an SQLite store\n"
            "on disk (CORVANE_BENCH_DIR, TMPDIR or /var/tmp) and, when CORVANE_TEST_PG is\n"
            "set, on PostgreSQL.\n\n");
        benchmark::Initialize(&argc, argv);  // prints the library's options
        return 0;
    }
    bench::UseStoreFolder("/var/tmp");
    std::vector<bench::RatioPair> pairs;
    std::vector<std::string> names;
    names.reserve(16);
    REGISTER(Engine::SQLITE, pairs, names);
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg != nullptr && *pg != '\0') {
        REGISTER(Engine::POSTGRESQL, pairs, names);
    }
    int status = bench::RunWithRatios(argc, argv,
                                      "Per request / operation, operation / one statement", pairs);
    STORES.clear();
    return status;
}
