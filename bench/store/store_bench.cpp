// Get next, get equal and insert on a product set of 1,000,000 records,
// through QRTSOFTWAREINVENTORY and as the same SQL issued directly on the
// same database, on SQLite and (when CORVANE_TEST_PG names a server) on
// PostgreSQL. At the end a table gives each operation's time through the
// transaction component as a multiple of the direct query's.
//
// The set is built once per process in one transaction: on SQLite through
// QRTSOFTWAREINVENTORY in a bulk group, on PostgreSQL with one COPY of the
// rows the engine would write (a round trip per record would take minutes
// there). Set
// CORVANE_BENCH_RECORDS to use a smaller set for a quick run.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inventory/store/cursor.h"
#include "suite/kvcomreq/key_codec.h"
#include "suite/kvcomreq/set_catalog.h"

namespace {

constexpr int kSample = 4096;  // distinct titles looked up and records inserted

// An unset, non-numeric, zero or negative setting falls back to 1000000. atoi stops at the first
// character that is not a digit, so "100,000" would mean 100 records. The variable is read again
// on each call, so it must not change between building the set, sampling it and printing the
// report.
int RecordCount() {
    const char* env = std::getenv("CORVANE_BENCH_RECORDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 1000000;
}

// The i-th product; titles are a permutation of the numbers, so title
// order is not insertion order.
PROD_RECORD Product(int i, int count) {
    PROD_RECORD r{};
    char title[50];
    // The product is widened before multiplying because 999999 * 7919 does not fit in 32 bits.
    // With count 1000000, record 1 becomes "Product 0007919" and record 127 wraps to "Product
    // 0005713" (1005713 % 1000000). Titles stay distinct as long as count is not a multiple of the
    // prime 7919.
    std::snprintf(title, sizeof title, "Product %07lld", static_cast<long long>(i) * 7919 % count);
    SETFIELDTEXT(r.TITLE, title);
    SETFIELDTEXT(r.CATEGORY, "Utility");
    SETFIELDTEXT(r.PLATFORM, "Windows");
    SETFIELDTEXT(r.CONTACT, "Sales");
    return r;
}

const kv::SetDef& ProdSet() {
    return *kv::FindSet(PROD_SET);
}

// The encoded value of key `key` of the record, as the store finds and
// stores it.
kv::KeyValue Key(const PROD_RECORD& r, int key) {
    kv::KeyValue v;
    // The encoder reads the record as raw bytes, and key is used directly as the index into the
    // set's key list. Callers pass 1 for the value stored in column k1 and 2 for the one in k2.
    kv::EncodeKey(ProdSet().keys[key], reinterpret_cast<const std::uint8_t*>(&r), v);
    return v;
}

// The same statements the engines run (see their seek and insert SQL),
// with the key column added to the result so that a direct walk can go on.
const char* kSqliteNext =
    "SELECT rid, rec, k1 FROM (SELECT rid, rec, k1 FROM inv_prod WHERE k1 = ?1 AND rid > ?2 "
    "ORDER BY rid LIMIT 1) UNION ALL SELECT rid, rec, k1 FROM (SELECT rid, rec, k1 FROM inv_prod "
    "WHERE k1 > ?1 ORDER BY k1, rid LIMIT 1) LIMIT 1";
// This takes the first row at or after the probe and does not test for equality. The probes are
// titles of records in the set, so the row found is the match, and among duplicates it is the one
// with the lowest rid.
const char* kSqliteEqual = "SELECT rid, rec FROM inv_prod WHERE k1 >= ?1 ORDER BY k1, rid LIMIT 1";
const char* kSqliteInsert = "INSERT INTO inv_prod (rec, k1, k2) VALUES (?1, ?2, ?3)";
// The row comparison does in one condition what the SQLite text does in two branches: later rows
// with the same key come first, then the next higher key. From key K at rid 5, a row K at rid 9 is
// returned before any row with a greater key.
const char* kPgNext =
    "SELECT rid, rec, k1 FROM inv_prod WHERE (k1, rid) > ($1, $2) ORDER BY k1, rid LIMIT 1";
const char* kPgEqual = "SELECT rid, rec FROM inv_prod WHERE k1 >= $1 ORDER BY k1, rid LIMIT 1";
const char* kPgInsert = "INSERT INTO inv_prod (rec, k1, k2) VALUES ($1, $2, $3) RETURNING rid";

// One database holding the product set, reachable both ways.
struct Side {
    // Zero means not connected; the destructors of the derived types test it before disconnecting.
    HANDLE comm = 0;
    std::string text;
    // The three vectors run in parallel: entry j of titleKeys and tagKeys is encoded from
    // sample[j], so they must be filled and indexed together.
    std::vector<PROD_RECORD> sample;  // records whose titles are looked up or inserted
    std::vector<kv::KeyValue> titleKeys;
    std::vector<kv::KeyValue> tagKeys;
};

// Does not return, so callers go on without checking. std::exit destroys statics that are already
// constructed, so a side built earlier still removes its database.
void Fail(const std::string& message) {
    std::fprintf(stderr, "store_bench: %s\n", message.c_str());
    std::exit(1);
}

// Needs side.text to be set, and fills side.comm, which the cursors are opened on.
void Connect(Side& side) {
    char message[256];
    if (KVCONNECT(side.text.c_str(), &side.comm, message, sizeof message) != KV_OK) {
        Fail(std::string("cannot open the store: ") + message);
    }
}

void TakeSample(Side& side) {
    int count = RecordCount();
    for (int i = 0; i < kSample; ++i) {
        // The stride scatters the sample over the set. With count 1000000, i = 1 picks record
        // 104729, titled "Product 0348951", and i = 10 wraps to record 47290. If count is below
        // kSample the picks repeat, but each is still a record of the set, so lookups find it.
        PROD_RECORD r =
            Product(static_cast<int>((static_cast<long long>(i) * 104729) % count), count);
        side.sample.push_back(r);
        side.titleKeys.push_back(Key(r, 1));
        side.tagKeys.push_back(Key(r, 2));
    }
}

// Builds the set through QRTSOFTWAREINVENTORY inside one bulk transaction.
void BuildProducts(Side& side) {
    int count = RecordCount();
    Connect(side);
    std::fprintf(stderr, "store_bench: building %d products...\n", count);
    KVBEGINBULK(side.comm);
    {
        // The inner block ends the cursor's lifetime before KVENDBULK closes the group it worked
        // in.
        PROD_CURSOR cursor(side.comm, 1);
        for (int i = 0; i < count; ++i) {
            // The whole record is replaced before each insert, so nothing the previous call left
            // in the cursor's record is carried over, and ID starts at zero again.
            cursor.Rec() = Product(i, count);
            if (cursor.Call(KV_INSERT) != KV_OK) {
                Fail("insert failed while building the set");
            }
        }
    }
    if (KVENDBULK(side.comm) != KV_OK) {
        Fail("the bulk load failed");
    }
    // The sample is recomputed from the record formula, not read back, so it holds the same titles
    // on both databases.
    TakeSample(side);
}

// ---- SQLite ----

struct SqliteSide : Side {
    std::string file;
    sqlite3* db = nullptr;
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* equal = nullptr;
    sqlite3_stmt* insert = nullptr;

    // The order matters: sqlite3_close refuses to close a connection that still has unfinalized
    // statements, and both connections must be gone before files are removed. Finalizing a null
    // statement does nothing, so a partly prepared side can be destroyed too, and removing a file
    // that does not exist merely returns an error.
    ~SqliteSide() {
        for (sqlite3_stmt* s : {next, first, equal, insert}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        if (comm) {
            KVDISCONNECT(comm);
        }
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((file + suffix).c_str());
        }
    }
};

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    // The caller owns the statement; those kept in SqliteSide are finalized by its destructor.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Fail(sqlite3_errmsg(db));
    }
    return stmt;
}

SqliteSide& Sqlite() {
    // The lambda runs on the first call only, so the benchmarks share one set, and a run filtered
    // to PostgreSQL never builds this one. The static is destroyed after main returns, which is
    // when the file is deleted.
    static std::unique_ptr<SqliteSide> side = [] {
        auto s = std::make_unique<SqliteSide>();
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps runs going on at the same time from sharing a file. An empty TMPDIR
        // counts as unset.
        s->file = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane_store_bench_" +
                  std::to_string(getpid()) + ".db";
        s->text = "sqlite:" + s->file;
        // Must come before the direct connection prepares its statements, since preparing them
        // fails until inv_prod exists.
        BuildProducts(*s);
        // The direct side uses the settings the engine uses.
        if (sqlite3_open(s->file.c_str(), &s->db) != SQLITE_OK) {
            Fail("cannot open the file directly");
        }
        // Two connections write to the same file, so a lock held by the other one is waited for,
        // up to 10 seconds, instead of failing the step at once.
        sqlite3_busy_timeout(s->db, 10000);
        // synchronous and cache_size belong to a connection, not to the file, so this handle would
        // not pick them up from the engine's. A negative cache_size counts KiB: 32768 KiB is 32
        // MiB. Changing one here without the engine would skew the ratio.
        sqlite3_exec(s->db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768",
                     nullptr, nullptr, nullptr);
        s->next = Prepare(s->db, kSqliteNext);
        // Returns the same columns in the same order as kSqliteNext, because SqliteSteps::Take
        // reads the rows of both.
        s->first = Prepare(s->db, "SELECT rid, rec, k1 FROM inv_prod ORDER BY k1, rid LIMIT 1");
        s->equal = Prepare(s->db, kSqliteEqual);
        s->insert = Prepare(s->db, kSqliteInsert);
        return s;
    }();
    return *side;
}

// ---- PostgreSQL ----

struct PgSide : Side {
    std::string base;
    std::string schema;
    PGconn* conn = nullptr;

    // The engine's session ends first, so that no lock of its own can hold up DROP SCHEMA. CASCADE
    // takes the tables along with the schema, and the raised message level keeps the server from
    // listing them.
    ~PgSide() {
        if (comm) {
            KVDISCONNECT(comm);
        }
        if (conn) {
            std::string drop =
                "SET client_min_messages = warning; DROP SCHEMA IF EXISTS " + schema + " CASCADE";
            PQclear(PQexec(conn, drop.c_str()));
            PQfinish(conn);
        }
    }
};

void PgPrepare(PGconn* conn, const char* name, const char* sql, int params) {
    // Parameter types by position: "next" passes a key and then an 8-byte row id, while "ins"
    // passes three byte strings, so its second entry is changed below. PQprepare reads just the
    // first params entries, which is why "eq" can share the array.
    unsigned types[3] = {17, 20, 17};
    if (std::strcmp(name, "ins") == 0) {
        types[1] = 17;
    }
    PGresult* res = PQprepare(conn, name, sql, params, types);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        Fail(PQerrorMessage(conn));
    }
    PQclear(res);
}

void PutInt64(char* out, long long value);

// Builds the set in one COPY in binary format, with the rows, row ids and
// key columns the engine itself would write.
void CopyProducts(PGconn* conn) {
    int count = RecordCount();
    std::fprintf(stderr, "store_bench: copying %d products into PostgreSQL...\n", count);
    // Frees the result on success; on any other status the process ends with the connection's
    // error text.
    auto check = [&](PGresult* res, ExecStatusType want) {
        if (PQresultStatus(res) != want) {
            Fail(PQerrorMessage(conn));
        }
        PQclear(res);
    };
    check(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK);
    check(PQexec(conn, "COPY inv_prod (rid, rec, k1, k2) FROM STDIN (FORMAT binary)"),
          PGRES_COPY_IN);
    // The binary COPY header is an 11-byte signature, 4 bytes of flags and 4 bytes of extension
    // length, 19 in all. The length is passed explicitly because the text contains zero bytes, at
    // which a plain C string would end.
    std::string buffer("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19);
    // Binary COPY wants integers with the high byte first: 4 becomes 00 04, and the -1 that ends
    // the data becomes FF FF.
    auto put16 = [&](int v) {
        buffer += static_cast<char>((v >> 8) & 0xFF);
        buffer += static_cast<char>(v & 0xFF);
    };
    auto put32 = [&](long v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            buffer += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    auto field = [&](const void* data, int length) {
        put32(length);
        buffer.append(static_cast<const char*>(data), length);
    };
    for (int i = 0; i < count; ++i) {
        PROD_RECORD r = Product(i, count);
        // The ID inside the record must equal the row id: record 0 gets 1 in both places, and the
        // last one gets count.
        r.ID = static_cast<DWORD>(i + 1);
        char rid[8];
        PutInt64(rid, i + 1);
        kv::KeyValue k1 = Key(r, 1);
        kv::KeyValue k2 = Key(r, 2);
        // A row is its field count followed by each field as a 32-bit length and that many bytes,
        // in the column order named in the COPY statement.
        put16(4);
        field(rid, 8);
        field(&r, sizeof r);
        field(k1.bytes, k1.size);
        field(k2.bytes, k2.size);
        // Rows are sent in pieces of a little over 1 MiB, which bounds memory and keeps the size
        // within int. The last record always flushes, with the end marker appended after it.
        if (buffer.size() > (1 << 20) || i + 1 == count) {
            if (i + 1 == count) {
                put16(-1);
            }
            if (PQputCopyData(conn, buffer.data(), static_cast<int>(buffer.size())) != 1) {
                Fail(PQerrorMessage(conn));
            }
            buffer.clear();
        }
    }
    // A null message ends the copy normally; any text here would make the server abort it. Rows
    // the server rejects show up in the result fetched next, not in the calls that sent them.
    if (PQputCopyEnd(conn, nullptr) != 1) {
        Fail(PQerrorMessage(conn));
    }
    check(PQgetResult(conn), PGRES_COMMAND_OK);
    // The copy supplied its own row ids, so the sequence has not moved. Without this, inserts
    // would be handed ids already in use; after 1000000 rows the next one is 1000001. setval is
    // called through SELECT and returns a row, hence the different status.
    check(PQexec(conn, "SELECT setval('inv_prod_rid_seq', (SELECT max(rid) FROM inv_prod))"),
          PGRES_TUPLES_OK);
    // VACUUM cannot run inside a transaction block, so the commit has to come first. It also makes
    // the rows visible to the engine's own session.
    check(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK);
    // Vacuum now, so that autovacuum does not run during the measurements.
    check(PQexec(conn, "VACUUM ANALYZE inv_prod"), PGRES_COMMAND_OK);
}

PgSide& Postgres() {
    static std::unique_ptr<PgSide> side = [] {
        auto s = std::make_unique<PgSide>();
        // Must be set when this is called; main registers the PostgreSQL benchmarks only if it is.
        s->base = std::getenv("CORVANE_TEST_PG");
        s->schema = "bench_" + std::to_string(getpid());
        s->conn = PQconnectdb(s->base.c_str());
        if (PQstatus(s->conn) != CONNECTION_OK) {
            Fail(PQerrorMessage(s->conn));
        }
        // Replaces the default processor, which prints notices to stderr.
        PQsetNoticeProcessor(
            s->conn, [](void*, const char*) {}, nullptr);
        PQclear(PQexec(s->conn, ("CREATE SCHEMA " + s->schema).c_str()));
        PQclear(PQexec(s->conn, ("SET search_path = " + s->schema).c_str()));
        // Gives the engine's session the same search_path as the direct one, so both reach the
        // same inv_prod. Appending an option this way relies on the base text being in
        // keyword=value form.
        s->text = s->base + " options='-c search_path=" + s->schema + "'";
        // The order is fixed: the schema must exist before the engine connects, the tables before
        // the copy fills them, and both before the statements are prepared on this connection.
        Connect(*s);  // creates the tables
        CopyProducts(s->conn);
        TakeSample(*s);
        PgPrepare(s->conn, "next", kPgNext, 2);
        PgPrepare(s->conn, "eq", kPgEqual, 1);
        PgPrepare(s->conn, "ins", kPgInsert, 3);
        return s;
    }();
    return *side;
}

// ---- The operations, each as one step that can be repeated ----

// Through QRTSOFTWAREINVENTORY, with a product cursor on the title key.
class KvSteps {
  public:
    // Reads the first record so that Next has a position to go on from.
    explicit KvSteps(Side& side) : side_(side), cursor_(side.comm, 1) { cursor_.Call(KV_GETFIRST); }
    void Next() {
        // Running off the end starts over at the first record, so the walk can go on for as many
        // iterations as the benchmark asks for.
        if (cursor_.Call(KV_GETNEXT) != KV_OK) {
            cursor_.Call(KV_GETFIRST);
        }
    }
    bool Equal() {
        // The counter keeps growing and the remainder picks the entry, so after 4096 lookups the
        // sample is used again from the start.
        SETFIELDTEXT(cursor_.Rec().TITLE, FIELDTEXT(side_.sample[i_++ % kSample].TITLE));
        return cursor_.Call(KV_GETEQUAL) == KV_OK;
    }
    bool Insert() {
        // The sample's titles are already in the set, so each insert adds a duplicate key, and the
        // run relies on duplicates being accepted.
        cursor_.Rec() = side_.sample[i_++ % kSample];
        cursor_.Rec().ID = 0;
        return cursor_.Call(KV_INSERT) == KV_OK;
    }

  private:
    Side& side_;
    PROD_CURSOR cursor_;
    std::size_t i_ = 0;
};

// The same statements straight on SQLite, with key values computed
// beforehand.
class SqliteSteps {
  public:
    explicit SqliteSteps(SqliteSide& s) : s_(s) { Take(s_.first); }
    void Next() {
        // SQLite must take its own copy of the key, because Take overwrites key_ while this
        // binding is still in place.
        sqlite3_bind_blob(s_.next, 1, key_.data(), static_cast<int>(key_.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s_.next, 2, rid_);
        if (!Take(s_.next)) {
            Take(s_.first);
        }
    }
    bool Equal() {
        const kv::KeyValue& probe = s_.titleKeys[i_++ % kSample];
        // No copy is needed here: the sample vectors do not change once taken and outlive the
        // steps.
        sqlite3_bind_blob(s_.equal, 1, probe.bytes, probe.size, SQLITE_STATIC);
        bool row = sqlite3_step(s_.equal) == SQLITE_ROW;
        if (row) {
            // The column pointer is valid only until the reset, so the record is copied out first.
            // Copying it also gives this path the work of delivering a record, as the cursor does.
            std::memcpy(&record_, sqlite3_column_blob(s_.equal, 1), sizeof record_);
        }
        sqlite3_reset(s_.equal);
        return row;
    }
    bool Insert() {
        std::size_t j = i_++ % kSample;
        sqlite3_bind_blob(s_.insert, 1, &s_.sample[j], sizeof(PROD_RECORD), SQLITE_STATIC);
        sqlite3_bind_blob(s_.insert, 2, s_.titleKeys[j].bytes, s_.titleKeys[j].size, SQLITE_STATIC);
        sqlite3_bind_blob(s_.insert, 3, s_.tagKeys[j].bytes, s_.tagKeys[j].size, SQLITE_STATIC);
        // No transaction is open, so each insert commits by itself, and with synchronous=FULL the
        // step includes waiting for the disk.
        bool done = sqlite3_step(s_.insert) == SQLITE_DONE;
        sqlite3_reset(s_.insert);
        return done;
    }

  private:
    // Expects the columns rid, rec, k1. On a row it moves the position there; without one it
    // leaves the position alone and returns false, which Next uses to start over. The reset ends
    // the read, so that no old snapshot stays open between steps.
    bool Take(sqlite3_stmt* stmt) {
        bool row = sqlite3_step(stmt) == SQLITE_ROW;
        if (row) {
            rid_ = sqlite3_column_int64(stmt, 0);
            std::memcpy(&record_, sqlite3_column_blob(stmt, 1), sizeof record_);
            auto* k = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 2));
            key_.assign(k, k + sqlite3_column_bytes(stmt, 2));
        }
        sqlite3_reset(stmt);
        return row;
    }

    SqliteSide& s_;
    PROD_RECORD record_{};
    std::vector<std::uint8_t> key_;
    sqlite3_int64 rid_ = 0;
    std::size_t i_ = 0;
};

// High byte first, as PostgreSQL's binary format wants: 258 gives six zero bytes, then 1 and 2.
// Shifting an unsigned copy keeps negative values well defined.
void PutInt64(char* out, long long value) {
    auto v = static_cast<unsigned long long>(value);
    for (int i = 7; i >= 0; --i, v >>= 8) {
        out[i] = static_cast<char>(v & 0xFF);
    }
}

// The same statements straight through libpq, binary in and out.
class PgSteps {
  public:
    explicit PgSteps(PgSide& s) : s_(s) { Restart(); }
    void Next() {
        const char* values[2] = {key_.data(), rid_};
        const int lengths[2] = {static_cast<int>(key_.size()), 8};
        // Format 1 marks a parameter as binary, and the final 1 in the call asks for binary
        // results, so neither side converts to text.
        const int formats[2] = {1, 1};
        PGresult* res = PQexecPrepared(s_.conn, "next", 2, values, lengths, formats, 1);
        if (PQntuples(res) == 1) {
            // The row id stays in the byte order it arrived in and is sent back unchanged as the
            // next parameter. All three values are copied before PQclear frees them.
            std::memcpy(rid_, PQgetvalue(res, 0, 0), 8);
            std::memcpy(&record_, PQgetvalue(res, 0, 1), sizeof record_);
            key_.assign(PQgetvalue(res, 0, 2), PQgetlength(res, 0, 2));
        } else {
            Restart();
        }
        PQclear(res);
    }
    bool Equal() {
        const kv::KeyValue& probe = s_.titleKeys[i_++ % kSample];
        const char* values[1] = {reinterpret_cast<const char*>(probe.bytes)};
        const int lengths[1] = {probe.size};
        const int formats[1] = {1};
        PGresult* res = PQexecPrepared(s_.conn, "eq", 1, values, lengths, formats, 1);
        bool row = PQntuples(res) == 1;
        if (row) {
            std::memcpy(&record_, PQgetvalue(res, 0, 1), sizeof record_);
        }
        PQclear(res);
        return row;
    }
    bool Insert() {
        std::size_t j = i_++ % kSample;
        const char* values[3] = {reinterpret_cast<const char*>(&s_.sample[j]),
                                 reinterpret_cast<const char*>(s_.titleKeys[j].bytes),
                                 reinterpret_cast<const char*>(s_.tagKeys[j].bytes)};
        const int lengths[3] = {static_cast<int>(sizeof(PROD_RECORD)), s_.titleKeys[j].size,
                                s_.tagKeys[j].size};
        const int formats[3] = {1, 1, 1};
        PGresult* res = PQexecPrepared(s_.conn, "ins", 3, values, lengths, formats, 1);
        // The insert has a RETURNING clause, so success is reported as a row result, not as a
        // plain completed command.
        bool done = PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return done;
    }

  private:
    // Unlike the SQLite steps, this reads nothing; it only sets a position before the first row,
    // which the following Next then fetches. Row ids start at 1, so 0 precedes them.
    void Restart() {
        key_.assign(1, '\0');  // below every title
        PutInt64(rid_, 0);
    }

    PgSide& s_;
    PROD_RECORD record_{};
    std::string key_;
    char rid_[8] = {};
    std::size_t i_ = 0;
};

// ---- Paired measurement ----

// Runs the operation through both paths in every iteration, alternating
// which goes first, and times each path on its own: both see the same
// machine load, which on a shared machine matters more than anything else.
template <typename Direct, typename GetSide, typename Op>
void Paired(benchmark::State& state, GetSide getSide, Op op) {
    // The first call builds the database, which happens here, before anything is timed.
    auto& side = getSide();
    KvSteps kv(side);
    Direct direct(side);
    using Clock = std::chrono::steady_clock;
    Clock::duration kvTime{}, directTime{};
    bool kvFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            // With kvFirst true, turn 0 runs the cursor and turn 1 the direct query; with it
            // false, the comparison flips and the direct query goes first.
            bool runKv = (turn == 0) == kvFirst;
            auto start = Clock::now();
            bool ok = runKv ? op(kv) : op(direct);
            (runKv ? kvTime : directTime) += Clock::now() - start;
            if (!ok) {
                state.SkipWithError(runKv ? "the request failed" : "the direct query failed");
                // SkipWithError does not leave the loop by itself, so the return is needed.
                return;
            }
        }
        kvFirst = !kvFirst;
    }
    // Each iteration runs each path once, so one count divides both sums: 300 us and 200 us over
    // 100 iterations give 3.00, 2.00 and a ratio of 1.5. The library's own time column covers both
    // paths together, so the separate times are passed on as counters.
    double n = static_cast<double>(state.iterations());
    double kvUs = std::chrono::duration<double, std::micro>(kvTime).count() / n;
    double directUs = std::chrono::duration<double, std::micro>(directTime).count() / n;
    state.counters["kvcomreq_us"] = kvUs;
    state.counters["direct_us"] = directUs;
    state.counters["ratio"] = directUs > 0 ? kvUs / directUs : 0;
}

// Next returns nothing and wraps at the end, so this supplies the success value Paired expects.
constexpr auto kNext = [](auto& steps) {
    steps.Next();
    return true;
};
constexpr auto kEqual = [](auto& steps) { return steps.Equal(); };
constexpr auto kInsert = [](auto& steps) { return steps.Insert(); };

// Prints the ratios (median of the repetitions) after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                auto value = [&](const char* name) {
                    auto it = run.counters.find(name);
                    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
                };
                // The median is taken of each counter separately, so the ratio need not equal the
                // quotient of the two times beside it. Cursor times 2, 3, 10 against direct times
                // 1, 2, 4 have medians 3 and 2, but the ratios 2, 1.5 and 2.5 have median 2.
                rows_[run.run_name.function_name] = {value("kvcomreq_us"), value("direct_us"),
                                                     value("ratio")};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nQRTSOFTWAREINVENTORY time / direct query time, %d records (median of 3)\n",
                    RecordCount());
        // The map is sorted by name, so the GetEqual rows come before GetNext and Insert, whatever
        // order they ran in.
        for (const auto& [name, row] : rows_) {
            std::printf("  %-22s %5.2fx   %9.2f us through KVCOMREQ, %9.2f us direct\n",
                        name.c_str(), row.ratio, row.kvUs, row.directUs);
        }
    }

  private:
    struct Row {
        double kvUs, directUs, ratio;
    };
    std::map<std::string, Row> rows_;
};

template <typename Direct, typename GetSide, typename Op>
void Register(const char* name, GetSide getSide, Op op) {
    // The lambda captures by copy because it runs long after Register has returned. The three
    // repetitions are what the "median of 3" in the report's heading refers to, so change both
    // together.
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { Paired<Direct>(state, getSide, op); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Checked before Initialize, which would answer --help itself and exit without the text
        // about this program.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: store_bench [benchmark options]\n\n"
                "Get next, get equal and insert on a product set through QRTSOFTWAREINVENTORY\n"
                "and directly on SQLite (and PostgreSQL when CORVANE_TEST_PG is set), timed in\n"
                "pairs, with the ratio of the two. CORVANE_BENCH_RECORDS sets the size of the\n"
                "set (default 1000000).\n\n");
            benchmark::PrintDefaultHelp();
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    Register<SqliteSteps>("GetNext/SQLite", Sqlite, kNext);
    Register<SqliteSteps>("GetEqual/SQLite", Sqlite, kEqual);
    // Inserted rows stay in the set, so this is registered after the two read benchmarks, which
    // then measure the set at the size it was built with. The PostgreSQL group keeps the same
    // order.
    Register<SqliteSteps>("Insert/SQLite", Sqlite, kInsert);
    const char* pg = std::getenv("CORVANE_TEST_PG");
    if (pg && *pg) {
        Register<PgSteps>("GetNext/PostgreSQL", Postgres, kNext);
        Register<PgSteps>("GetEqual/PostgreSQL", Postgres, kEqual);
        Register<PgSteps>("Insert/PostgreSQL", Postgres, kInsert);
    } else {
        std::fprintf(stderr, "store_bench: CORVANE_TEST_PG is not set; PostgreSQL is left out\n");
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
