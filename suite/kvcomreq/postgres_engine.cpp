// The server engine: a PostgreSQL database reached through libpq.
//
// Statements are prepared once per connection and run with binary
// parameters and results. Outside a transaction each request is one
// statement in autocommit, so it is atomic and committed (durable) when it
// returns; the one exception, an insert with a caller-chosen ID, runs in its
// own transaction because it also moves the identity sequence past that ID.
//
// Transactions run at REPEATABLE READ, so every read of one sees one
// snapshot; that lets runs of reads be fetched ahead in batches
// (read_window.h). Write
// transactions of one schema run one at a time: each holds a session
// advisory lock keyed by the schema, taken before the snapshot, so a
// find-or-add inside one can never race another program's. A statement that
// fails aborts a PostgreSQL transaction, while a failed request must leave
// the requests before it in place; so the engine keeps the transaction's
// writes and, after such a failure, rolls back, begins again and replays
// them. Deadlocks and serialization failures end the transaction instead
// (Conflict), for the caller to run it again.
//
// Inside a write transaction, once a set has had a few writes, further
// deletes and inserts into sets that draw their own row ids are held back
// and sent together (write_queue.h, pg_write_queue.h): an operation that
// deletes or links thousands of records costs a few round trips instead of
// one each. The row ids of held inserts are drawn from the set's sequence
// ahead, in growing batches. A run of held deletes that a delete loop made
// of consecutive rows of one key goes to the server as one delete of that
// stretch of the key's index (delete_span.h). A read ahead of a set that
// holds only inserts joins them into what the server answers instead of
// sending them first (held_rows.h), so they go in long runs.
//
// A walk that says which values it will look up next (SeekAhead) has their
// windows read together, a few hundred values to a query, instead of a
// query each (seek_ahead.h).
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "suite/kvcomreq/delete_span.h"
#include "suite/kvcomreq/engine.h"
#include "suite/kvcomreq/held_rows.h"
#include "suite/kvcomreq/pg_link.h"
#include "suite/kvcomreq/pg_text.h"
#include "suite/kvcomreq/pg_write_queue.h"
#include "suite/kvcomreq/read_window.h"
#include "suite/kvcomreq/seek_ahead.h"

namespace kv {
namespace {

constexpr unsigned kByteaOid = 17;
constexpr unsigned kInt8Oid = 20;
// Serialises creating the tables of one schema between programs that start
// at the same time; programs on other schemas do not wait for it.
constexpr const char* kSchemaLock =
    "SELECT pg_advisory_xact_lock(1263817551, hashtext(current_schema()))";
// Held by the write transaction under way on a schema.
constexpr const char* kWriterLock =
    "SELECT pg_advisory_lock(1263817552, hashtext(current_schema()))";
constexpr const char* kWriterUnlock =
    "SELECT pg_advisory_unlock(1263817552, hashtext(current_schema()))";
// The same, until the end of the transaction that creates the counts.
constexpr const char* kWriterLockForCounts =
    "SELECT pg_advisory_xact_lock(1263817552, hashtext(current_schema()));\n";
// How long a request waits for a lock when the connection text sets no
// limit: SQLite's busy timeout.
constexpr const char* kDefaultLockTimeout =
    "SELECT set_config('lock_timeout', '10s', false) WHERE current_setting('lock_timeout') = '0'";
// An ID-0 insert whose new identifier another program took explicitly
// draws the next one; this bounds the draws.
constexpr int kIdDraws = 1000;
// Row ids drawn ahead for held inserts: the first draw, and the most.
constexpr std::int64_t kFirstDraw = 16;
constexpr std::int64_t kMostDrawn = 4096;
// Held writes sent ahead once this many wait and the server has answered
// those before (SendHeldWhenFull), looked at every kAheadLooks writes.
constexpr std::size_t kSendAhead = 1024;
constexpr std::size_t kAheadLooks = 16;

// Frees a result when a request is done with it.
class Result {
  public:
    explicit Result(PGresult* res) : res_(res) {}
    ~Result() { PQclear(res_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return res_; }
    ExecStatusType status() const { return PQresultStatus(res_); }

  private:
    PGresult* res_;
};

void PutInt64(std::uint8_t* out, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(v & 0xFF);
        v >>= 8;
    }
}

std::int64_t GetInt64(const char* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 8) | static_cast<std::uint8_t>(in[i]);
    }
    return static_cast<std::int64_t>(v);
}

// Parameters of one statement, in binary form.
class Params {
  public:
    void Blob(const void* data, int length) { Add(static_cast<const char*>(data), length); }
    void Int64(std::int64_t value) {
        Add(reinterpret_cast<const char*>(ints_[intCount_]), 8);
        PutInt64(ints_[intCount_++], value);
    }
    int count() const { return count_; }
    const char* const* values() const { return values_; }
    const int* lengths() const { return lengths_; }
    const int* formats() const { return formats_; }

  private:
    // More parameters than a statement of ours has is a fault of the code.
    void Add(const char* data, int length) {
        if (count_ == kMax) {
            std::abort();
        }
        values_[count_] = data;
        lengths_[count_] = length;
        formats_[count_] = 1;
        ++count_;
    }
    static constexpr int kMax = 8;
    const char* values_[kMax] = {};
    int lengths_[kMax] = {};
    int formats_[kMax] = {};
    std::uint8_t ints_[kMax][8] = {};
    int count_ = 0;
    int intCount_ = 0;
};

// The parameters an insert or update writes, in the order of WriteColumns:
// the record, then every stored key value. Answers their types ("bb...").
std::string WriteParams(const SetDef& set, const std::uint8_t* record, const KeyValue* keys,
                        Params& params) {
    std::string types = "b";
    params.Blob(record, set.recordLength);
    for (int k = 0; k < set.keyCount; ++k) {
        if (!set.keys[k].isRowId) {
            params.Blob(keys[k].bytes, keys[k].size);
            types += 'b';
        }
    }
    return types;
}

// The parameters of a seek: "b" a key value (bytea), "i" a row id (int8).
const char* SeekTypes(const SetDef& set, int key, Seek seek) {
    if (seek == Seek::First || seek == Seek::Last) {
        return "";
    }
    if (set.keys[key].isRowId) {
        return "i";
    }
    return seek == Seek::AtOrAfter ? "b" : "bi";
}

std::string SeekSql(const SetDef& set, int key, Seek seek) {
    if (set.keys[key].isRowId) {
        return RowIdSeekSql(set, seek, "$1");
    }
    const std::string select = SelectSql(set);
    const std::string k = KeyColumn(set, key);
    const std::string up = " ORDER BY " + k + ", rid LIMIT 1";
    const std::string down = " ORDER BY " + k + " DESC, rid DESC LIMIT 1";
    switch (seek) {
        case Seek::First:
            return select + up;
        case Seek::Last:
            return select + down;
        case Seek::Next:
            return select + " WHERE (" + k + ", rid) > ($1, $2)" + up;
        case Seek::Previous:
            return select + " WHERE (" + k + ", rid) < ($1, $2)" + down;
        case Seek::AtOrAfter:
            return select + " WHERE " + k + " >= $1" + up;
    }
    return {};
}

// A batch of rows after (or before) a key position, with their key values:
// the parameters are the value and row id ("bi"), or the row id alone for a
// row-id key ("i"), then the batch size, then (not on a row-id key) how many
// of them may be of values past the position's. The rows of the position's
// value and those past it are asked apart, so that the second part is read
// only as far as the first leaves room; the outer order keeps the batch in
// key order whatever plan the server takes.
std::string BatchSql(const SetDef& set, int key, bool next) {
    const char* cmp = next ? ">" : "<";
    const char* dir = next ? "" : " DESC";
    std::string table = set.table;
    if (set.keys[key].isRowId) {
        return "SELECT rid, rec FROM " + table + " WHERE rid " + cmp + " $1 ORDER BY rid" + dir +
               " LIMIT $2";
    }
    const std::string k = KeyColumn(set, key);
    const std::string select = "(SELECT rid, rec, " + k + " FROM " + table + " WHERE ";
    const std::string order = " ORDER BY " + k + dir + ", rid" + dir;
    return select + k + " = $1 AND rid " + cmp + " $2" + order + " LIMIT $3) UNION ALL " + select +
           k + " " + cmp + " $1" + order + " LIMIT $4)" + order + " LIMIT $3";
}

bool IsConflictState(const char* state) {
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

// Whether a failed statement collided with another program, so that the
// work run again can succeed: a deadlock, a serialization failure, or held
// inserts one of whose row ids, drawn ahead, another program stored
// meanwhile as its chosen identifier. Only held inserts can violate a
// table's row id key: every other insert that gives a row id skips a
// taken one.
bool IsCollision(const PGresult* res) {
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    if (IsConflictState(state)) {
        return true;
    }
    const char* constraint = PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME);
    return state && std::strcmp(state, "23505") == 0 && constraint &&
           std::string_view(constraint).ends_with("_pkey");
}

// One write of the open transaction, kept to replay it.
struct LoggedWrite {
    enum Kind : std::uint8_t { Insert, Update, Delete } kind;
    const SetDef* set;
    std::int64_t rid;
    std::size_t offset;  // of the record in the log's bytes
};

class PostgresEngine final : public Engine {
  public:
    explicit PostgresEngine(PgText text) : link_(std::move(text)) {}

    bool Open(std::string& error) {
        if (!link_.Connect()) {
            error = TrimmedMessage();
            return false;
        }
        if (!Command(kDefaultLockTimeout) || !CreateSchema()) {
            error = lastError_;
            return false;
        }
        return true;
    }

    Outcome Read(const SetDef& set, int key, Seek seek, const SeekFrom& from, std::int64_t* rid,
                 std::uint8_t* record) override {
        if (inTxn_ && seek != Seek::First && seek != Seek::Last) {
            return Settle(WindowRead(set, key, seek, from, rid, record));
        }
        const char* types = SeekTypes(set, key, seek);
        Params params;
        for (const char* t = types; *t; ++t) {
            if (*t == 'b') {
                params.Blob(from.value->bytes, from.value->size);
            } else {
                params.Int64(from.rid);
            }
        }
        char name[24];
        std::snprintf(name, sizeof name, "s%d_%d_%d", set.number, key, static_cast<int>(seek));
        bool& ready = seekReady_[set.number][key][static_cast<int>(seek)];
        for (int attempt = 0;; ++attempt) {
            PGresult* res = Run(
                set.number, ready, name, [&] { return SeekSql(set, key, seek); }, types, params);
            if (attempt == 0 && Lost(res)) {
                continue;
            }
            return Settle(FetchRow(res, set, rid, record));
        }
    }

    Outcome ReadRow(const SetDef& set, std::int64_t rid, std::uint8_t* record) override {
        Params params;
        params.Int64(rid);
        auto sql = [&] {
            return "SELECT rid, rec FROM " + std::string(set.table) + " WHERE rid = $1";
        };
        std::int64_t found = 0;
        for (int attempt = 0;; ++attempt) {
            PGresult* res = Run(set.number, rowReady_[set.number], "r" + std::to_string(set.number),
                                sql, "i", params);
            if (attempt == 0 && Lost(res)) {
                continue;
            }
            return Settle(FetchRow(res, set, &found, record));
        }
    }

    void SeekAhead(const SetDef& set, int key, const KeyValue* values, std::size_t count) override {
        if (inTxn_ && !set.keys[key].isRowId) {
            ahead_[set.number].Plan(key, values, count);
        }
    }

    Outcome Insert(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                   const KeyValue* keys, std::int64_t* rid) override {
        windows_[set.number].Clear();
        ahead_[set.number].DropRead();
        Outcome outcome = wantedRid == 0 && MayHold(set, true) ? HoldInsert(set, record, rid)
                          : wantedRid == 0                     ? InsertNew(set, record, keys, rid)
                                           : InsertChosen(set, wantedRid, record, keys, rid);
        if (outcome == Outcome::Ok) {
            Log(LoggedWrite::Insert, set, *rid, record);
        }
        return Settle(outcome);
    }

    Outcome Update(const SetDef& set, std::int64_t rid, const std::uint8_t* record,
                   const KeyValue* keys) override {
        windows_[set.number].Clear();
        ahead_[set.number].DropRead();
        Outcome outcome = UpdateRow(set, rid, record, keys);
        if (outcome == Outcome::Ok) {
            Log(LoggedWrite::Update, set, rid, record);
        }
        return Settle(outcome);
    }

    Outcome Delete(const SetDef& set, std::int64_t rid) override {
        ahead_[set.number].DropRead();
        Outcome outcome = MayHold(set, false) ? HoldDelete(set, rid) : DeleteRow(set, rid);
        if (outcome == Outcome::Ok) {
            windows_[set.number].Erase(rid);
            Log(LoggedWrite::Delete, set, rid, nullptr);
        }
        return Settle(outcome);
    }

    Outcome Begin(bool write) override {
        Reconnect();
        if (write && !Command(kWriterLock)) {
            return IsConflictState(lastState_.c_str()) ? Outcome::Conflict : Outcome::Error;
        }
        writer_ = write;
        if (!Command(BeginSql())) {
            EndTransaction();
            return Outcome::Error;
        }
        inTxn_ = true;
        return Outcome::Ok;
    }

    Outcome Commit() override {
        PGresult* failed = SendHeld();
        if (!failed) {
            failed = link_.Drain();  // what was sent ahead must have gone in
        }
        if (failed) {
            Result held(failed);
            Outcome outcome = IsCollision(held.get()) ? Outcome::Conflict : Outcome::Error;
            lastError_ = TrimmedMessage();
            Rollback();
            return outcome;
        }
        Result res(link_.Exec("COMMIT"));
        // COMMIT of a transaction that failed answers ROLLBACK.
        bool ok =
            res.status() == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(res.get()), "COMMIT") == 0;
        Outcome outcome = Outcome::Ok;
        if (!ok) {
            outcome = IsCollision(res.get()) ? Outcome::Conflict : Outcome::Error;
            lastError_ = TrimmedMessage();
            if (lastError_.empty()) {
                lastError_ = "the transaction could not be committed";
            }
        }
        EndTransaction();
        return outcome;
    }

    void Rollback() override {
        PQclear(link_.Drain());  // the transaction goes, whatever went in
        if (PQstatus(link_.conn()) == CONNECTION_OK) {
            Command("ROLLBACK");
        }
        EndTransaction();
    }

    const std::string& LastError() const override { return lastError_; }

    Outcome CountRecords(const SetDef& set, std::uint64_t* count) override {
        Params params;
        params.Int64(set.number);
        for (int attempt = 0;; ++attempt) {
            PGresult* res = Run(
                set.number, countReady_, "count", [] { return ReadCountSql(true); }, "i", params);
            if (attempt == 0 && Lost(res)) {
                continue;
            }
            Result result(res);
            Outcome outcome = Classify(result);
            if (outcome == Outcome::Ok && (PQntuples(res) != 1 || PQgetlength(res, 0, 0) != 8)) {
                lastError_ = std::string("the count of ") + set.table + " is malformed";
                outcome = Outcome::Error;
            }
            if (outcome == Outcome::Ok) {
                *count = static_cast<std::uint64_t>(GetInt64(PQgetvalue(res, 0, 0)));
            }
            return Settle(outcome);
        }
    }

    // The server's write-ahead log position: every commit moves it (and so
    // does other work of the server, which only costs a needless look).
    Outcome ChangeCount(std::uint64_t* count) override {
        Result res(
            link_.Exec("SELECT ((CASE WHEN pg_is_in_recovery() THEN pg_last_wal_replay_lsn() "
                       "ELSE pg_current_wal_lsn() END) - '0/0')::bigint"));
        if (res.status() != PGRES_TUPLES_OK || PQntuples(res.get()) != 1) {
            lastError_ = TrimmedMessage();
            return Outcome::Error;
        }
        *count = std::strtoull(PQgetvalue(res.get(), 0, 0), nullptr, 10);
        return Outcome::Ok;
    }

  private:
    const char* BeginSql() const {
        return writer_ ? "BEGIN ISOLATION LEVEL REPEATABLE READ"
                       : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    }

    // Forgets the transaction and lets the next writer in.
    void EndTransaction() {
        inTxn_ = false;
        log_.clear();
        logBytes_.clear();
        ForgetHeld();
        for (ReadWindow& window : windows_) {
            window.Clear();
        }
        for (SeekAheadPlan& plan : ahead_) {
            plan.Clear();
        }
        if (writer_ && PQstatus(link_.conn()) == CONNECTION_OK) {
            Command(kWriterUnlock);
        }
        writer_ = false;
    }

    void Log(LoggedWrite::Kind kind, const SetDef& set, std::int64_t rid,
             const std::uint8_t* record) {
        if (!inTxn_) {
            return;
        }
        log_.push_back({kind, &set, rid, logBytes_.size()});
        if (record) {
            logBytes_.insert(logBytes_.end(), record, record + set.recordLength);
        }
    }

    // What a failed statement leaves of the transaction. A deadlock or a
    // serialization failure ends it; after any other failure the
    // transaction is rebuilt from its log, so that only the failed request
    // is undone.
    Outcome Settle(Outcome outcome) {
        if (!inTxn_ || outcome == Outcome::Ok || outcome == Outcome::NotFound) {
            return outcome;
        }
        if (PQstatus(link_.conn()) != CONNECTION_OK) {
            EndTransaction();
            return Outcome::Lost;
        }
        if (PQtransactionStatus(link_.conn()) != PQTRANS_INERROR) {
            return outcome;  // the server still holds the transaction
        }
        if (IsConflictState(lastState_.c_str())) {
            Rollback();
            return Outcome::Conflict;
        }
        std::string failure = lastError_;
        Outcome replayed = Replay();
        if (replayed != Outcome::Ok) {
            Rollback();
            return replayed;
        }
        lastError_ = failure;
        return outcome;
    }

    Outcome Replay() {
        for (ReadWindow& window : windows_) {
            window.Clear();
        }
        for (SeekAheadPlan& plan : ahead_) {
            plan.DropRead();
        }
        held_.Clear();  // the log holds them too
        spans_.Forget();
        if (!Command("ROLLBACK") || !Command(BeginSql())) {
            return Outcome::Lost;
        }
        for (const LoggedWrite& write : log_) {
            const SetDef& set = *write.set;
            const std::uint8_t* record = logBytes_.data() + write.offset;
            KeyValue keys[kMaxKeys];
            for (int k = 0; k < set.keyCount; ++k) {
                if (!set.keys[k].isRowId && write.kind != LoggedWrite::Delete) {
                    EncodeKey(set.keys[k], record, keys[k]);
                }
            }
            std::int64_t rid = 0;
            Outcome outcome =
                write.kind == LoggedWrite::Insert   ? InsertRow(set, write.rid, record, keys, &rid)
                : write.kind == LoggedWrite::Update ? UpdateRow(set, write.rid, record, keys)
                                                    : DeleteRow(set, write.rid);
            if (outcome != Outcome::Ok) {
                return IsConflictState(lastState_.c_str()) ? Outcome::Conflict : Outcome::Lost;
            }
        }
        return Outcome::Ok;
    }

    // Get next, previous and greater or equal inside a transaction, through
    // the set's read window.
    Outcome WindowRead(const SetDef& set, int key, Seek seek, const SeekFrom& from,
                       std::int64_t* rid, std::uint8_t* record) {
        bool ascending = seek != Seek::Previous;
        if (seek == Seek::AtOrAfter && !set.keys[key].isRowId) {
            if (Outcome ahead = StartAhead(set, key, *from.value); ahead != Outcome::Ok) {
                windows_[set.number].Clear();
                return ahead;
            }
        }
        Outcome outcome = ReadThroughWindow(
            windows_[set.number], set, key, seek, from, rid, record,
            [&](const KeyPosition& after, int count, int beyond, std::vector<WindowRow>& rows) {
                return FetchBatch(set, key, ascending, after, count, beyond, rows);
            });
        if (writer_) {
            spans_.NoteAnswered(set, key, seek, from, outcome, *rid, record);
        }
        return outcome;
    }

    Outcome FetchBatch(const SetDef& set, int key, bool ascending, const KeyPosition& after,
                       int batch, int beyond, std::vector<WindowRow>& rows) {
        bool rowId = set.keys[key].isRowId;
        Params params;
        std::string types = rowId ? "ii" : "biii";
        if (!rowId) {
            params.Blob(after.value.bytes, after.value.size);
        }
        params.Int64(after.rid);
        params.Int64(batch);
        if (!rowId) {
            params.Int64(beyond);
        }
        char name[24];
        std::snprintf(name, sizeof name, "n%d_%d_%d", set.number, key, ascending ? 1 : 0);
        bool& ready = batchReady_[set.number][key][ascending ? 1 : 0];
        // A delete loop's held deletes lie before the rows it reads next;
        // held inserts alone are joined into what the server answers.
        bool past = ascending && spans_.AllBefore(set, key, after);
        bool join = ascending && !past && JoinsHeld(set);
        Result res(Run(
            past || join ? 0 : set.number, ready, name,
            [&] { return BatchSql(set, key, ascending); }, types, params));
        Outcome outcome = Classify(res);
        if (outcome != Outcome::Ok) {
            return outcome;
        }
        int count = PQntuples(res.get());
        rows.reserve(count);
        for (int r = 0; r < count; ++r) {
            if (!WindowRowAt(res.get(), r, 0, set, rowId, rows.emplace_back())) {
                return Outcome::Error;
            }
        }
        if (join) {
            MergeHeld(heldOrder_.Beyond(held_, set, key, after, static_cast<std::size_t>(batch)),
                      held_, set, key, after, batch, beyond, rows);
        }
        return Outcome::Ok;
    }

    // Row r of a result as a window row, from its columns `first` on: row
    // id, record and (not on a row-id key) key value.
    bool WindowRowAt(PGresult* res, int r, int first, const SetDef& set, bool rowId,
                     WindowRow& row) {
        if (PQgetlength(res, r, first) != 8 || PQgetlength(res, r, first + 1) != set.recordLength ||
            (!rowId && PQgetlength(res, r, first + 2) > KeyValue::kCapacity)) {
            lastError_ = std::string("a stored record of ") + set.table + " has the wrong length";
            return false;
        }
        row.at.rid = GetInt64(PQgetvalue(res, r, first));
        const char* rec = PQgetvalue(res, r, first + 1);
        row.record.assign(rec, rec + set.recordLength);
        if (!rowId) {
            row.at.value.size = static_cast<std::uint16_t>(PQgetlength(res, r, first + 2));
            std::memcpy(row.at.value.bytes, PQgetvalue(res, r, first + 2), row.at.value.size);
        }
        return true;
    }

    // A get equal (or greater or equal) of a value the walk told of
    // starts from its window read ahead, reading it first with the values
    // told after it when it is not read yet.
    Outcome StartAhead(const SetDef& set, int key, const KeyValue& value) {
        SeekAheadPlan& plan = ahead_[set.number];
        std::size_t at = plan.Find(key, value);
        if (at == SeekAheadPlan::kNone) {
            return Outcome::Ok;
        }
        ReadWindow& window = windows_[set.number];
        KeyPosition after;
        after.value = value;
        if (!plan.IsRead(at)) {
            if (window.Covers(key, true, after) || plan.FirstMiss()) {
                return Outcome::Ok;  // the window answers, or reads its own batch
            }
            ReadWindow::Batch each{window.FirstBatch(key), 1};
            if (Outcome read = ReadAhead(set, key, plan.Gather(at, each.count), each);
                read != Outcome::Ok) {
                plan.DropRead();
                return read;
            }
        }
        std::vector<WindowRow> rows;
        ReadWindow::Batch asked{};
        plan.Take(at, rows, asked);
        window.Preload(key, after, std::move(rows), asked);
        return Outcome::Ok;
    }

    // Reads the windows of the told values at `places` with one query.
    Outcome ReadAhead(const SetDef& set, int key, const std::vector<std::size_t>& places,
                      const ReadWindow::Batch& each) {
        SeekAheadPlan& plan = ahead_[set.number];
        PgArray values(kByteaOid);
        for (std::size_t at : places) {
            values.Add(plan.Value(at).bytes, plan.Value(at).size);
        }
        const std::string& bytes = values.Bytes();
        Params params;
        params.Blob(bytes.data(), static_cast<int>(bytes.size()));
        params.Int64(each.count);
        char name[24];
        std::snprintf(name, sizeof name, "a%d_%d", set.number, key);
        // Held inserts alone are joined into each value's rows, as into a
        // batch read ahead: an import tells of a batch's files in the set
        // it is adding to.
        bool join = JoinsHeld(set);
        Result res(Run(
            join ? 0 : set.number, aheadReady_[set.number][key], name,
            [&] { return SeekAheadSql(set, key); }, "Bi", params));
        if (Outcome outcome = Classify(res); outcome != Outcome::Ok) {
            return outcome;
        }
        std::vector<std::vector<WindowRow>> windows(places.size());
        for (int r = 0; r < PQntuples(res.get()); ++r) {
            std::int64_t n =
                PQgetlength(res.get(), r, 0) == 8 ? GetInt64(PQgetvalue(res.get(), r, 0)) : 0;
            if (n < 1 || n > static_cast<std::int64_t>(places.size())) {
                lastError_ = std::string("the rows read ahead of ") + set.table + " are malformed";
                return Outcome::Error;
            }
            if (!WindowRowAt(res.get(), r, 1, set, false, windows[n - 1].emplace_back())) {
                return Outcome::Error;
            }
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            SortAhead(windows[i], each.count);
            if (join) {
                KeyPosition after;
                after.value = plan.Value(places[i]);
                MergeHeld(
                    heldOrder_.Beyond(held_, set, key, after, static_cast<std::size_t>(each.count)),
                    held_, set, key, after, each.count, each.beyond, windows[i]);
            }
            plan.Store(places[i], std::move(windows[i]), each);
        }
        return Outcome::Ok;
    }

    // Whether a read of the set may answer its held writes itself instead
    // of sending them first: when they are inserts only (held_rows.h).
    bool JoinsHeld(const SetDef& set) const {
        return held_.HoldsInserts(set.number) && !held_.HoldsDeletes(set.number);
    }

    // An insert that draws its identifier. Another program may have taken
    // the drawn value explicitly a moment before moving the sequence past
    // it; then the next value is drawn, without the statement failing.
    Outcome InsertNew(const SetDef& set, const std::uint8_t* record, const KeyValue* keys,
                      std::int64_t* rid) {
        Params params;
        std::string types = WriteParams(set, record, keys, params);
        auto sql = [&] {
            std::string values;
            int count = 0;
            std::string columns = WriteColumns(set, '$', &values, &count);
            // Only a set with an ID field takes chosen row ids, so only there
            // can a drawn one be taken already.
            return "INSERT INTO " + std::string(set.table) + " (" + columns + ") VALUES (" +
                   values + ")" + (set.hasId ? " ON CONFLICT (rid) DO NOTHING" : "") +
                   " RETURNING rid";
        };
        for (int draw = 0; draw < kIdDraws; ++draw) {
            Result res(Run(set.number, insertReady_[set.number], "i" + std::to_string(set.number),
                           sql, types, params));
            Outcome outcome = Classify(res);
            if (outcome != Outcome::Ok) {
                return outcome;
            }
            if (PQntuples(res.get()) == 1) {
                *rid = GetInt64(PQgetvalue(res.get(), 0, 0));
                return Outcome::Ok;
            }
        }
        lastError_ = std::string("no free identifier could be drawn for ") + set.table;
        return Outcome::Error;
    }

    // An insert with a caller-chosen ID, which also moves the identity past
    // that ID so it is never handed out.
    Outcome InsertChosen(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                         const KeyValue* keys, std::int64_t* rid) {
        auto bump = [&] {
            std::string table = set.table;
            return "SELECT setval('" + table + "_rid_seq', $1) FROM " + table +
                   "_rid_seq WHERE $1 > last_value OR NOT is_called";
        };
        bool own = !inTxn_;
        if (own && !Command("BEGIN")) {
            return Outcome::Error;
        }
        Outcome outcome = InsertRow(set, wantedRid, record, keys, rid);
        if (outcome == Outcome::Ok) {
            Params one;
            one.Int64(wantedRid);
            Result res(
                Run(0, bumpReady_[set.number], "b" + std::to_string(set.number), bump, "i", one));
            outcome = Classify(res);
        }
        if (own) {
            if (outcome == Outcome::Ok && !Command("COMMIT")) {
                outcome = Outcome::Error;
            }
            if (outcome != Outcome::Ok) {
                Command("ROLLBACK");
            }
        }
        return outcome;
    }

    // Stores the row under `wantedRid`; Duplicate, without failing the
    // statement, when that row id is taken.
    Outcome InsertRow(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                      const KeyValue* keys, std::int64_t* rid) {
        Params params;
        std::string types = WriteParams(set, record, keys, params);
        params.Int64(wantedRid);
        types += 'i';
        auto sql = [&] {
            std::string values;
            int count = 0;
            std::string columns = WriteColumns(set, '$', &values, &count);
            return "INSERT INTO " + std::string(set.table) + " (" + columns + ", rid) VALUES (" +
                   values + ", $" + std::to_string(types.size()) +
                   ") ON CONFLICT (rid) DO NOTHING RETURNING rid";
        };
        Result res(Run(set.number, insertRidReady_[set.number], "j" + std::to_string(set.number),
                       sql, types, params));
        Outcome outcome = Classify(res);
        if (outcome != Outcome::Ok) {
            return outcome;
        }
        if (PQntuples(res.get()) == 0) {
            return Outcome::Duplicate;
        }
        *rid = wantedRid;
        return Outcome::Ok;
    }

    Outcome UpdateRow(const SetDef& set, std::int64_t rid, const std::uint8_t* record,
                      const KeyValue* keys) {
        Params params;
        std::string types = WriteParams(set, record, keys, params);
        params.Int64(rid);
        types += 'i';
        auto sql = [&] {
            std::string text = "UPDATE " + std::string(set.table) + " SET rec = $1";
            int n = 1;
            for (int k = 0; k < set.keyCount; ++k) {
                if (!set.keys[k].isRowId) {
                    text += ", " + KeyColumn(set, k) + " = $" + std::to_string(++n);
                }
            }
            return text + " WHERE rid = $" + std::to_string(types.size());
        };
        Result res(Run(set.number, updateReady_[set.number], "u" + std::to_string(set.number), sql,
                       types, params));
        return Changed(res);
    }

    Outcome DeleteRow(const SetDef& set, std::int64_t rid) {
        Params params;
        params.Int64(rid);
        auto sql = [&] { return "DELETE FROM " + std::string(set.table) + " WHERE rid = $1"; };
        Result res(Run(set.number, deleteReady_[set.number], "d" + std::to_string(set.number), sql,
                       "i", params));
        return Changed(res);
    }

    // Whether this write may be held back: inside a write transaction, after
    // the set's first few writes in it, and for an insert only into a set
    // whose inserts can fail only when the server does.
    bool MayHold(const SetDef& set, bool insert) {
        if (!inTxn_ || !writer_ || (insert && !InsertsMayWait(set))) {
            return false;
        }
        return ++writesMade_[set.number] > kImmediateWrites;
    }

    Outcome HoldInsert(const SetDef& set, const std::uint8_t* record, std::int64_t* rid) {
        std::vector<std::int64_t>& pool = ridPool_[set.number];
        if (pool.empty()) {
            if (Outcome drawn = DrawRowIds(set); drawn != Outcome::Ok) {
                return drawn;
            }
        }
        *rid = pool.back();
        pool.pop_back();
        held_.Insert(set, *rid, record);
        spans_.Break(set);
        return SendHeldWhenFull();
    }

    Outcome HoldDelete(const SetDef& set, std::int64_t rid) {
        held_.Delete(set, rid);
        spans_.NoteHeldDelete(set, rid);
        return SendHeldWhenFull();
    }

    // Sends the held writes once a run's worth waits and the server has
    // answered what went before, without waiting for the answer: the server
    // stores them while the caller goes on (what fails fails a later
    // request, or the commit). Past the most that may wait they are sent
    // and awaited.
    Outcome SendHeldWhenFull() {
        std::size_t waiting = held_.size();
        bool ahead = waiting >= kSendAhead && waiting % kAheadLooks == 0 && link_.Idle();
        if (!ahead && waiting < kHeldWritesMax) {
            return Outcome::Ok;
        }
        PGresult* failed = SendHeld(0, ahead);
        if (!failed) {
            return Outcome::Ok;
        }
        Result res(failed);
        return Classify(res);
    }

    // Row ids for the set's held inserts, drawn from its sequence: as many
    // as were drawn before in this transaction (a first batch to begin), so
    // few go unused when the transaction ends.
    Outcome DrawRowIds(const SetDef& set) {
        std::int64_t& last = lastDraw_[set.number];
        last = std::min(last == 0 ? kFirstDraw : 2 * last, kMostDrawn);
        Params params;
        params.Int64(last);
        auto sql = [&] {
            return "SELECT nextval('" + std::string(set.table) +
                   "_rid_seq') FROM generate_series(1, $1)";
        };
        Result res(
            Run(0, drawReady_[set.number], "q" + std::to_string(set.number), sql, "i", params));
        Outcome outcome = Classify(res);
        if (outcome != Outcome::Ok) {
            return outcome;
        }
        std::vector<std::int64_t>& pool = ridPool_[set.number];
        for (int r = PQntuples(res.get()) - 1; r >= 0; --r) {
            if (PQgetlength(res.get(), r, 0) != 8) {
                lastError_ = std::string("the row ids drawn for ") + set.table + " are malformed";
                return Outcome::Error;
            }
            pool.push_back(GetInt64(PQgetvalue(res.get(), r, 0)));
        }
        if (pool.empty()) {
            lastError_ = std::string("no row id could be drawn for ") + set.table;
            return Outcome::Error;
        }
        return Outcome::Ok;
    }

    // Sends the held writes of one table (0: all of them), a statement per
    // run; null when all went in, else the failed statement's result (the
    // caller frees it). After a failure nothing stays held: the log replays
    // them. `ahead`: the statements are sent without waiting for their
    // answers (PgLink::SendAhead).
    PGresult* SendHeld(int table = 0, bool ahead = false) {
        std::vector<WriteQueue::Run> runs = held_.Runs(table);
        PGresult* failed = nullptr;
        sendingHeld_ = true;
        for (const WriteQueue::Run& run : runs) {
            PGresult* res = run.kind == WriteQueue::Kind::Insert ? SendInserts(run, ahead)
                                                                 : SendDeletes(run, ahead);
            if (PQresultStatus(res) != PGRES_COMMAND_OK) {
                failed = res;
                break;
            }
            PQclear(res);
        }
        if (ahead) {
            link_.EndAhead();
        }
        sendingHeld_ = false;
        if (failed) {
            held_.Clear();  // the transaction is rebuilt from its log, or lost
            spans_.Forget();
        } else {
            held_.Forget(table);
            spans_.Sent(table);
        }
        return failed;
    }

    PGresult* SendInserts(const WriteQueue::Run& run, bool ahead) {
        const SetDef& set = *run.set;
        std::vector<PgArray> columns;
        columns.emplace_back(kByteaOid);
        std::string types = "B";
        for (int k = 0; k < set.keyCount; ++k) {
            if (!set.keys[k].isRowId) {
                columns.emplace_back(kByteaOid);
                types += 'B';
            }
        }
        for (const std::uint8_t* record : run.records) {
            columns[0].Add(record, set.recordLength);
            std::size_t c = 1;
            for (int k = 0; k < set.keyCount; ++k) {
                if (!set.keys[k].isRowId) {
                    KeyValue key;
                    EncodeKey(set.keys[k], record, key);
                    columns[c++].Add(key.bytes, key.size);
                }
            }
        }
        PgArray rids(kInt8Oid);
        for (std::int64_t rid : run.rids) {
            rids.AddInt64(rid);
        }
        Params params;
        for (PgArray& column : columns) {
            const std::string& bytes = column.Bytes();
            params.Blob(bytes.data(), static_cast<int>(bytes.size()));
        }
        const std::string& ridBytes = rids.Bytes();
        params.Blob(ridBytes.data(), static_cast<int>(ridBytes.size()));
        types += 'I';
        // Fewer rows stored: another program took one of the identifiers
        // drawn ahead, and the transaction cannot keep every insert it
        // answered 0 to.
        return SendRun(
            set.number, heldInsertReady_[set.number], "hi" + std::to_string(set.number),
            [&] { return QueuedInsertSql(set); }, types, params,
            static_cast<long long>(run.rids.size()), ahead);
    }

    PGresult* SendDeletes(const WriteQueue::Run& run, bool ahead) {
        const SetDef& set = *run.set;
        if (const DeleteSpans::Span* span = spans_.Whole(set.number, run.rids.size())) {
            return SendSpanDelete(set, *span, ahead);
        }
        PgArray rids(kInt8Oid);
        for (std::int64_t rid : run.rids) {
            rids.AddInt64(rid);
        }
        const std::string& bytes = rids.Bytes();
        Params params;
        params.Blob(bytes.data(), static_cast<int>(bytes.size()));
        return SendRun(
            set.number, heldDeleteReady_[set.number], "hd" + std::to_string(set.number),
            [&] { return QueuedDeleteSql(set); }, "I", params, -1, ahead);
    }

    // The held deletes as one range of the key's index; they must be
    // exactly the rows it deletes.
    PGresult* SendSpanDelete(const SetDef& set, const DeleteSpans::Span& span, bool ahead) {
        bool one = span.OneValue();
        Params params;
        params.Blob(span.first.value.bytes, span.first.value.size);
        params.Int64(span.first.rid);
        if (!one) {
            params.Blob(span.last.value.bytes, span.last.value.size);
        }
        params.Int64(span.last.rid);
        char name[24];
        std::snprintf(name, sizeof name, "h%c%d_%d", one ? 's' : 'r', set.number, span.key);
        return SendRun(
            set.number, heldSpanReady_[set.number][span.key][one ? 1 : 0], name,
            [&] { return SpanDeleteSql(set, span.key, one, '$'); }, one ? "bii" : "bibi", params,
            static_cast<long long>(span.count), ahead);
    }

    // Runs a statement of held writes that must change `rows` rows (-1:
    // any), or sends it ahead: then its answer, taken before the next
    // statement, says whether it went in, and this answers success.
    template <typename MakeSql>
    PGresult* SendRun(int table, bool& ready, const std::string& name, MakeSql makeSql,
                      const std::string& types, const Params& params, long long rows, bool ahead) {
        if (ahead) {
            if (PGresult* failed = PrepareOnce(ready, name, makeSql, types)) {
                return failed;
            }
            link_.SendAhead(name.c_str(), params.count(), params.values(), params.lengths(),
                            params.formats(), rows);
            return PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK);
        }
        PGresult* res = Run(table, ready, name, makeSql, types, params);
        if (rows >= 0 && PQresultStatus(res) == PGRES_COMMAND_OK &&
            std::strtoll(PQcmdTuples(res), nullptr, 10) != rows) {
            PQclear(res);
            return PQmakeEmptyPGresult(nullptr, PGRES_FATAL_ERROR);
        }
        return res;
    }

    void ForgetHeld() {
        held_.Clear();
        heldOrder_.Clear();
        spans_.Forget();
        std::memset(writesMade_, 0, sizeof writesMade_);
        std::memset(lastDraw_, 0, sizeof lastDraw_);
        for (std::vector<std::int64_t>& pool : ridPool_) {
            pool.clear();
        }
    }

    // Parameter types: i int8, b bytea, I int8[], B bytea[].
    static unsigned OidOf(char type) {
        switch (type) {
            case 'i':
                return kInt8Oid;
            case 'I':
                return PgArray::kInt8ArrayOid;
            case 'B':
                return PgArray::kByteaArrayOid;
            default:
                return kByteaOid;
        }
    }

    std::string TrimmedMessage() const { return link_.Message(); }

    bool Command(const char* sql) {
        Result res(link_.Exec(sql));
        if (res.status() == PGRES_COMMAND_OK || res.status() == PGRES_TUPLES_OK) {
            return true;
        }
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        lastState_ = state ? state : "";
        lastError_ = TrimmedMessage();
        return false;
    }

    // Which of the tables and views are in the schema: present[2 * i] for
    // set i's table, present[2 * i + 1] for its view. False when the server
    // fails. The catalog is read as a table, with the statement's snapshot:
    // a name lookup (to_regclass) may answer from the session's cache, which
    // a wait for an advisory lock leaves as it was before the wait.
    bool SchemaObjects(const SetDef* const* sets, int count, std::vector<bool>& present) {
        std::vector<std::string> names;
        // A view counts only with its last column: an older store's view
        // lacks the columns added since, and is replaced.
        std::string lastColumns = "CASE c.relname";
        for (int i = 0; i < count; ++i) {
            names.push_back(sets[i]->table);
            names.push_back(ViewName(*sets[i]));
            lastColumns.append(" WHEN '").append(ViewName(*sets[i])).append("' THEN '");
            lastColumns.append(ViewLastColumn(*sets[i])).append("'");
        }
        lastColumns += " END";
        names.push_back(CountsTable());
        std::string sql =
            "SELECT c.relname FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM "
            "pg_namespace WHERE nspname = current_schema()) AND (c.relkind <> 'v' OR EXISTS "
            "(SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = " +
            lastColumns + ")) AND c.relname IN (";
        for (std::size_t n = 0; n < names.size(); ++n) {
            sql.append(n ? ", '" : "'").append(names[n]).append("'");
        }
        sql += ")";
        Result res(link_.Exec(sql.c_str()));
        if (res.status() != PGRES_TUPLES_OK) {
            lastError_ = TrimmedMessage();
            return false;
        }
        present.assign(names.size(), false);
        for (int r = 0; r < PQntuples(res.get()); ++r) {
            auto at = std::find(names.begin(), names.end(), PQgetvalue(res.get(), r, 0));
            if (at != names.end()) {
                present[at - names.begin()] = true;
            }
        }
        return true;
    }

    // Creates what is missing of the schema. The usual case, everything
    // there, needs neither a lock nor any DDL. Otherwise the creation runs
    // under a lock on the schema, and what is there is looked at again once
    // the lock is held: programs that waited behind the one creating the
    // tables find them and create nothing, for even an IF NOT EXISTS
    // statement locks a table that the first programs already work on.
    bool CreateSchema() {
        int count = 0;
        const SetDef* const* sets = AllSets(&count);
        std::vector<bool> present;
        if (!SchemaObjects(sets, count, present)) {
            return false;
        }
        if (std::find(present.begin(), present.end(), false) == present.end()) {
            return true;
        }
        std::string lock = std::string("BEGIN; ") + kSchemaLock;
        if (!Command(lock.c_str()) || !SchemaObjects(sets, count, present)) {
            Command("ROLLBACK");
            return false;
        }
        std::string sql;
        for (int i = 0; i < count; ++i) {
            if (!present[2 * i]) {
                sql += CreateTableSql(*sets[i], true);
            }
            if (!present[2 * i + 1]) {
                sql += CreateViewSql(*sets[i], true);
            }
        }
        if (!present[2 * count]) {
            // No write transaction runs while the counts are first taken.
            sql += kWriterLockForCounts;
            sql += CreateCountsSql(true);
        }
        sql += "COMMIT;";
        if (Command(sql.c_str())) {
            return true;
        }
        std::string failure = lastError_;
        Command("ROLLBACK");
        lastError_ = failure;
        return false;
    }

    // True (freeing the result) when a read outside a transaction failed
    // because the server dropped the connection: such a read can safely be
    // tried again on a new one. Writes are not retried, since the lost one
    // may have been committed, and neither is a read the server did not
    // answer in time, nor one whose new connection could not be made: it
    // answers 2, and the next request connects again.
    bool Lost(PGresult* res) {
        if (PQresultStatus(res) != PGRES_FATAL_ERROR || PQstatus(link_.conn()) != CONNECTION_BAD ||
            inTxn_ || link_.timedOut() || reconnectFailed_) {
            return false;
        }
        PQclear(res);
        return true;
    }

    // A connection the server dropped, or this side gave up on, is
    // re-established before the next request outside a transaction; the
    // prepared statements went with it.
    void Reconnect() {
        reconnectFailed_ = false;
        if (PQstatus(link_.conn()) != CONNECTION_BAD || inTxn_) {
            return;
        }
        if (!link_.Connect()) {
            reconnectFailed_ = true;
            return;
        }
        Command(kDefaultLockTimeout);
        countReady_ = false;
        std::memset(seekReady_, 0, sizeof seekReady_);
        std::memset(batchReady_, 0, sizeof batchReady_);
        std::memset(aheadReady_, 0, sizeof aheadReady_);
        std::memset(heldSpanReady_, 0, sizeof heldSpanReady_);
        for (bool* ready : {rowReady_, insertReady_, insertRidReady_, bumpReady_, updateReady_,
                            deleteReady_, drawReady_, heldInsertReady_, heldDeleteReady_}) {
            std::memset(ready, 0, sizeof(bool) * (kMaxSetNumber + 1));
        }
    }

    // Runs the statement `name` on the table of set `table` (0: none),
    // preparing it first on this connection from the text makeSql() builds:
    // the text is built only to prepare it. Writes held for that table go
    // first, so the statement finds them; held writes of other tables can
    // wait, for no statement of one table depends on another's rows.
    template <typename MakeSql>
    PGresult* Run(int table, bool& ready, const std::string& name, MakeSql makeSql,
                  const std::string& types, const Params& params) {
        Reconnect();
        if (!sendingHeld_ && held_.Holds(table)) {
            if (PGresult* failed = SendHeld(table)) {
                return failed;
            }
        }
        if (PGresult* failed = PrepareOnce(ready, name, makeSql, types)) {
            return failed;
        }
        return link_.ExecPrepared(name.c_str(), params.count(), params.values(), params.lengths(),
                                  params.formats());
    }

    // Prepares the statement on this connection unless it is; null when it
    // is ready, else the failed prepare's result, which carries the
    // server's SQLSTATE: a deadlock while preparing is a collision.
    template <typename MakeSql>
    PGresult* PrepareOnce(bool& ready, const std::string& name, MakeSql makeSql,
                          const std::string& types) {
        if (ready) {
            return nullptr;
        }
        std::string sql = makeSql();
        unsigned oids[8] = {};
        for (std::size_t i = 0; i < types.size() && i < 8; ++i) {
            oids[i] = OidOf(types[i]);
        }
        PGresult* prep =
            link_.Prepare(name.c_str(), sql.c_str(), static_cast<int>(types.size()), oids);
        if (PQresultStatus(prep) != PGRES_COMMAND_OK) {
            return prep;
        }
        PQclear(prep);
        ready = true;
        return nullptr;
    }

    Outcome Classify(const Result& res) {
        ExecStatusType status = res.status();
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return Outcome::Ok;
        }
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        lastState_ = state ? state : "";
        if (inTxn_ && IsCollision(res.get())) {
            lastState_ = "40001";  // the transaction is run again
        } else if (state && std::strcmp(state, "23505") == 0) {
            return Outcome::Duplicate;
        }
        if (state && std::strcmp(state, "23514") == 0) {
            return Outcome::OutOfRange;
        }
        if (state && std::strcmp(state, "25006") == 0) {
            return Outcome::ReadOnly;
        }
        lastError_ = TrimmedMessage();
        if (lastError_.empty()) {
            lastError_ = "the database request failed";
        }
        return Outcome::Error;
    }

    Outcome Changed(const Result& res) {
        Outcome outcome = Classify(res);
        if (outcome == Outcome::Ok && std::strcmp(PQcmdTuples(res.get()), "0") == 0) {
            return Outcome::NotFound;
        }
        return outcome;
    }

    Outcome FetchRow(PGresult* raw, const SetDef& set, std::int64_t* rid, std::uint8_t* record) {
        Result res(raw);
        Outcome outcome = Classify(res);
        if (outcome != Outcome::Ok) {
            return outcome;
        }
        if (PQntuples(res.get()) == 0) {
            return Outcome::NotFound;
        }
        if (PQgetlength(res.get(), 0, 0) != 8 || PQgetlength(res.get(), 0, 1) != set.recordLength) {
            lastError_ = std::string("a stored record of ") + set.table + " has the wrong length";
            return Outcome::Error;
        }
        *rid = GetInt64(PQgetvalue(res.get(), 0, 0));
        std::memcpy(record, PQgetvalue(res.get(), 0, 1), set.recordLength);
        return Outcome::Ok;
    }

    PgLink link_;
    bool reconnectFailed_ = false;  // the last request could not connect again
    std::string lastError_;
    std::string lastState_;  // SQLSTATE of the last failed statement
    bool inTxn_ = false;
    bool writer_ = false;  // holds the schema's writer lock
    std::vector<LoggedWrite> log_;
    std::vector<std::uint8_t> logBytes_;
    ReadWindow windows_[kMaxSetNumber + 1];
    SeekAheadPlan ahead_[kMaxSetNumber + 1];
    bool seekReady_[kMaxSetNumber + 1][kMaxKeys][kSeekKinds] = {};
    bool batchReady_[kMaxSetNumber + 1][kMaxKeys][2] = {};
    bool aheadReady_[kMaxSetNumber + 1][kMaxKeys] = {};
    bool rowReady_[kMaxSetNumber + 1] = {};
    bool insertReady_[kMaxSetNumber + 1] = {};
    bool insertRidReady_[kMaxSetNumber + 1] = {};
    bool bumpReady_[kMaxSetNumber + 1] = {};
    bool updateReady_[kMaxSetNumber + 1] = {};
    bool deleteReady_[kMaxSetNumber + 1] = {};
    bool drawReady_[kMaxSetNumber + 1] = {};
    bool heldInsertReady_[kMaxSetNumber + 1] = {};
    bool heldDeleteReady_[kMaxSetNumber + 1] = {};
    bool heldSpanReady_[kMaxSetNumber + 1][kMaxKeys][2] = {};
    bool countReady_ = false;
    // Writes held back in the open write transaction, and what decides it.
    WriteQueue held_;
    HeldOrder heldOrder_;
    DeleteSpans spans_;
    bool sendingHeld_ = false;
    unsigned writesMade_[kMaxSetNumber + 1] = {};
    std::int64_t lastDraw_[kMaxSetNumber + 1] = {};
    std::vector<std::int64_t> ridPool_[kMaxSetNumber + 1];
};

}  // namespace

bool CheckPostgresText(const std::string& conninfo, std::string& error) {
    PgText text;
    if (!ReadPgText(conninfo, text, error)) {
        return false;
    }
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.libpq.c_str(), &message);
    // libpq's message quotes the text it could not read, password and all.
    PQfreemem(message);
    if (!options) {
        error = "the PostgreSQL connection text is malformed (check its quoting and its %-escapes)";
        return false;
    }
    PQconninfoFree(options);
    return true;
}

std::unique_ptr<Engine> OpenPostgresEngine(const std::string& conninfo, std::string& error) {
    PgText text;
    if (!ReadPgText(conninfo, text, error)) {
        return nullptr;
    }
    auto engine = std::make_unique<PostgresEngine>(text);
    if (engine->Open(error)) {
        return engine;
    }
    // Whatever libpq said, the password it was given does not go out.
    PQconninfoOption* options = PQconninfoParse(text.libpq.c_str(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) {
            for (std::size_t at; (at = error.find(o->val)) != std::string::npos;) {
                error.replace(at, std::strlen(o->val), "********");
            }
        }
    }
    PQconninfoFree(options);
    return nullptr;
}

}  // namespace kv
