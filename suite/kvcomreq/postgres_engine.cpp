// The server engine: a PostgreSQL database reached through libpq.
//
// Statements are prepared once per connection and run with binary
// parameters and results. Each request is one statement in autocommit, so
// it is atomic and committed (durable) when it returns; the one exception,
// an insert with a caller-chosen ID, runs in its own transaction because it
// also moves the identity sequence past that ID.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "suite/kvcomreq/engine.h"

namespace kv {
namespace {

constexpr unsigned kByteaOid = 17;
constexpr unsigned kInt8Oid = 20;
// Serialises creating the tables of one schema between programs that start
// at the same time; programs on other schemas do not wait for it.
constexpr const char* kSchemaLock =
    "SELECT pg_advisory_xact_lock(1263817551, hashtext(current_schema()))";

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
        PutInt64(ints_[intCount_], value);
        Add(reinterpret_cast<const char*>(ints_[intCount_++]), 8);
    }
    int count() const { return count_; }
    const char* const* values() const { return values_; }
    const int* lengths() const { return lengths_; }
    const int* formats() const { return formats_; }

  private:
    void Add(const char* data, int length) {
        values_[count_] = data;
        lengths_[count_] = length;
        formats_[count_] = 1;
        ++count_;
    }
    static constexpr int kMax = 8;
    const char* values_[kMax] = {};
    int lengths_[kMax] = {};
    int formats_[kMax] = {};
    std::uint8_t ints_[2][8] = {};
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

class PostgresEngine final : public Engine {
  public:
    ~PostgresEngine() override { PQfinish(conn_); }

    bool Open(const std::string& conninfo, std::string& error) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = conn_ ? TrimmedMessage() : "out of memory";
            return false;
        }
        // Quiet "relation already exists" notices of the schema statements.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        if (!CreateSchema()) {
            error = lastError_;
            return false;
        }
        return true;
    }

    Outcome Read(const SetDef& set, int key, Seek seek, const SeekFrom& from, std::int64_t* rid,
                 std::uint8_t* record) override {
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
            Reconnect();
            // The hot path: the statement text is built only to prepare it.
            std::string sql = ready ? std::string() : SeekSql(set, key, seek);
            PGresult* res = Run(ready, name, sql, types, params);
            if (attempt == 0 && Lost(res)) {
                continue;
            }
            return FetchRow(res, set, rid, record);
        }
    }

    Outcome ReadRow(const SetDef& set, std::int64_t rid, std::uint8_t* record) override {
        Params params;
        params.Int64(rid);
        std::string sql = "SELECT rid, rec FROM " + std::string(set.table) + " WHERE rid = $1";
        std::int64_t found = 0;
        for (int attempt = 0;; ++attempt) {
            PGresult* res =
                Run(rowReady_[set.number], "r" + std::to_string(set.number), sql, "i", params);
            if (attempt == 0 && Lost(res)) {
                continue;
            }
            return FetchRow(res, set, &found, record);
        }
    }

    Outcome Insert(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                   const KeyValue* keys, std::int64_t* rid) override {
        std::string values;
        int count = 0;
        std::string columns = WriteColumns(set, '$', &values, &count);
        Params params;
        std::string types = WriteParams(set, record, keys, params);
        std::string table = set.table;
        if (wantedRid == 0) {
            std::string sql =
                "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ") RETURNING rid";
            Result res(Run(insertReady_[set.number], "i" + std::to_string(set.number), sql, types,
                           params));
            Outcome outcome = Classify(res);
            if (outcome == Outcome::Ok) {
                *rid = GetInt64(PQgetvalue(res.get(), 0, 0));
            }
            return outcome;
        }
        params.Int64(wantedRid);
        types += 'i';
        std::string n = std::to_string(types.size());
        std::string insert =
            "INSERT INTO " + table + " (" + columns + ", rid) VALUES (" + values + ", $" + n + ")";
        // Move the identity past the chosen ID so it is never handed out.
        std::string bump = "SELECT setval('" + table + "_rid_seq', $1) FROM " + table +
                           "_rid_seq WHERE $1 > last_value OR NOT is_called";
        bool own = !inBulk_;
        if (own && !Command("BEGIN")) {
            return Outcome::Error;
        }
        Outcome outcome;
        {
            Result res(Run(insertRidReady_[set.number], "j" + std::to_string(set.number), insert,
                           types, params));
            outcome = Classify(res);
        }
        if (outcome == Outcome::Ok) {
            Params one;
            one.Int64(wantedRid);
            Result res(
                Run(bumpReady_[set.number], "b" + std::to_string(set.number), bump, "i", one));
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
        if (outcome == Outcome::Ok) {
            *rid = wantedRid;
        }
        return outcome;
    }

    Outcome Update(const SetDef& set, std::int64_t rid, const std::uint8_t* record,
                   const KeyValue* keys) override {
        std::string sql = "UPDATE " + std::string(set.table) + " SET rec = $1";
        Params params;
        std::string types = WriteParams(set, record, keys, params);
        int n = 1;
        for (int k = 0; k < set.keyCount; ++k) {
            if (!set.keys[k].isRowId) {
                sql += ", " + KeyColumn(set, k) + " = $" + std::to_string(++n);
            }
        }
        params.Int64(rid);
        types += 'i';
        sql += " WHERE rid = $" + std::to_string(types.size());
        Result res(
            Run(updateReady_[set.number], "u" + std::to_string(set.number), sql, types, params));
        return Changed(res);
    }

    Outcome Delete(const SetDef& set, std::int64_t rid) override {
        Params params;
        params.Int64(rid);
        std::string sql = "DELETE FROM " + std::string(set.table) + " WHERE rid = $1";
        Result res(
            Run(deleteReady_[set.number], "d" + std::to_string(set.number), sql, "i", params));
        return Changed(res);
    }

    Outcome BeginBulk() override {
        if (!Command("BEGIN")) {
            return Outcome::Error;
        }
        inBulk_ = true;
        return Outcome::Ok;
    }

    Outcome EndBulk(bool commit) override {
        inBulk_ = false;
        Result res(PQexec(conn_, commit ? "COMMIT" : "ROLLBACK"));
        // COMMIT of a transaction that failed answers ROLLBACK.
        if (commit && (res.status() != PGRES_COMMAND_OK ||
                       std::strcmp(PQcmdStatus(res.get()), "COMMIT") != 0)) {
            lastError_ = "the bulk transaction failed and was rolled back";
            return Outcome::Error;
        }
        return res.status() == PGRES_COMMAND_OK ? Outcome::Ok : Outcome::Error;
    }

    const std::string& LastError() const override { return lastError_; }

  private:
    std::string TrimmedMessage() const {
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        return message;
    }

    bool Command(const char* sql) {
        Result res(PQexec(conn_, sql));
        if (res.status() == PGRES_COMMAND_OK || res.status() == PGRES_TUPLES_OK) {
            return true;
        }
        lastError_ = TrimmedMessage();
        return false;
    }

    // True when every table is there already, the usual case, which needs
    // neither the lock nor any DDL.
    bool SchemaPresent(const SetDef* const* sets, int count) {
        std::string sql = "SELECT count(*) FROM (VALUES ";
        for (int i = 0; i < count; ++i) {
            sql.append(i ? ", ('" : "('").append(sets[i]->table).append("')");
        }
        sql += ") AS t(name) WHERE to_regclass(name) IS NOT NULL";
        Result res(PQexec(conn_, sql.c_str()));
        return res.status() == PGRES_TUPLES_OK && PQntuples(res.get()) == 1 &&
               std::atoi(PQgetvalue(res.get(), 0, 0)) == count;
    }

    bool CreateSchema() {
        int count = 0;
        const SetDef* const* sets = AllSets(&count);
        if (SchemaPresent(sets, count)) {
            return true;
        }
        std::string sql = std::string("BEGIN; ") + kSchemaLock + ";\n";
        for (int i = 0; i < count; ++i) {
            sql += CreateTableSql(*sets[i], true);
        }
        sql += "COMMIT;";
        if (Command(sql.c_str())) {
            return true;
        }
        Command("ROLLBACK");
        return false;
    }

    // True (freeing the result) when a read failed because the server
    // dropped the connection: a read can safely be tried again on a new one.
    // Writes are not retried, since the lost one may have been committed.
    bool Lost(PGresult* res) {
        if (PQresultStatus(res) != PGRES_FATAL_ERROR || PQstatus(conn_) != CONNECTION_BAD ||
            inBulk_) {
            return false;
        }
        PQclear(res);
        return true;
    }

    // A connection the server dropped is re-established before the next
    // request; the prepared statements went with it.
    void Reconnect() {
        if (PQstatus(conn_) != CONNECTION_BAD || inBulk_) {
            return;
        }
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            return;
        }
        std::memset(seekReady_, 0, sizeof seekReady_);
        for (bool* ready :
             {rowReady_, insertReady_, insertRidReady_, bumpReady_, updateReady_, deleteReady_}) {
            std::memset(ready, 0, sizeof(bool) * (kMaxSetNumber + 1));
        }
    }

    PGresult* Run(bool& ready, const std::string& name, const std::string& sql,
                  const std::string& types, const Params& params) {
        Reconnect();
        if (!ready) {
            unsigned oids[8] = {};
            for (std::size_t i = 0; i < types.size() && i < 8; ++i) {
                oids[i] = types[i] == 'i' ? kInt8Oid : kByteaOid;
            }
            Result prep(
                PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), oids));
            if (prep.status() != PGRES_COMMAND_OK) {
                return PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
            }
            ready = true;
        }
        return PQexecPrepared(conn_, name.c_str(), params.count(), params.values(),
                              params.lengths(), params.formats(), 1);
    }

    Outcome Classify(const Result& res) {
        ExecStatusType status = res.status();
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return Outcome::Ok;
        }
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        if (state && std::strcmp(state, "23505") == 0) {
            return Outcome::Duplicate;
        }
        if (state && std::strcmp(state, "23514") == 0) {
            return Outcome::OutOfRange;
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

    PGconn* conn_ = nullptr;
    std::string lastError_;
    bool inBulk_ = false;
    bool seekReady_[kMaxSetNumber + 1][kMaxKeys][kSeekKinds] = {};
    bool rowReady_[kMaxSetNumber + 1] = {};
    bool insertReady_[kMaxSetNumber + 1] = {};
    bool insertRidReady_[kMaxSetNumber + 1] = {};
    bool bumpReady_[kMaxSetNumber + 1] = {};
    bool updateReady_[kMaxSetNumber + 1] = {};
    bool deleteReady_[kMaxSetNumber + 1] = {};
};

}  // namespace

std::unique_ptr<Engine> OpenPostgresEngine(const std::string& conninfo, std::string& error) {
    auto engine = std::make_unique<PostgresEngine>();
    if (!engine->Open(conninfo, error)) {
        return nullptr;
    }
    return engine;
}

}  // namespace kv
