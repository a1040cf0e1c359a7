// The embedded engine: one SQLite database file in WAL mode.
//
// Full synchronous commits make every request durable when it returns; the
// busy timeout lets several programs share the file. A 32 MB page cache per
// connection keeps the upper levels of the key indexes of a large store in
// memory. Prepared statements are
// kept per connection and reset after every use, so no read transaction
// (and no WAL snapshot) outlives a request.
#include <sqlite3.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "suite/kvcomreq/engine.h"

namespace kv {
namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kSchemaVersion = 1;

// Resets a statement when a request is done with it.
class Use {
  public:
    explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Use() {
        if (stmt_) {
            sqlite3_reset(stmt_);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

std::string SeekSql(const SetDef& set, int key, Seek seek) {
    if (set.keys[key].isRowId) {
        return RowIdSeekSql(set, seek, "?2");
    }
    const std::string k = KeyColumn(set, key);
    const std::string select = SelectSql(set);
    // Next and previous are split into "same value, further row id" and
    // "further value": a row-value comparison would make SQLite walk every
    // duplicate of the value.
    switch (seek) {
        case Seek::First:
            return select + " ORDER BY " + k + ", rid LIMIT 1";
        case Seek::Last:
            return select + " ORDER BY " + k + " DESC, rid DESC LIMIT 1";
        case Seek::Next:
            return "SELECT rid, rec FROM (" + select + " WHERE " + k +
                   " = ?1 AND rid > ?2 ORDER BY rid LIMIT 1) UNION ALL SELECT rid, rec FROM (" +
                   select + " WHERE " + k + " > ?1 ORDER BY " + k + ", rid LIMIT 1) LIMIT 1";
        case Seek::Previous:
            return "SELECT rid, rec FROM (" + select + " WHERE " + k +
                   " = ?1 AND rid < ?2 ORDER BY rid DESC LIMIT 1) UNION ALL SELECT rid, rec FROM "
                   "(" +
                   select + " WHERE " + k + " < ?1 ORDER BY " + k +
                   " DESC, rid DESC LIMIT 1) LIMIT 1";
        case Seek::AtOrAfter:
            return select + " WHERE " + k + " >= ?1 ORDER BY " + k + ", rid LIMIT 1";
    }
    return {};
}

class SqliteEngine final : public Engine {
  public:
    ~SqliteEngine() override {
        for (auto& perSet : seek_) {
            for (auto& perKey : perSet) {
                for (sqlite3_stmt* s : perKey) {
                    sqlite3_finalize(s);
                }
            }
        }
        for (auto* perSet : {&row_, &insertAuto_, &insertRid_, &update_, &delete_}) {
            for (sqlite3_stmt* s : *perSet) {
                sqlite3_finalize(s);
            }
        }
        sqlite3_close(db_);
    }

    bool Open(const std::string& path, std::string& error) {
        int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
            !Exec("PRAGMA cache_size=-32768") || !CreateSchema()) {
            error = path + ": " + lastError_;
            return false;
        }
        return true;
    }

    Outcome Read(const SetDef& set, int key, Seek seek, const SeekFrom& from, std::int64_t* rid,
                 std::uint8_t* record) override {
        sqlite3_stmt* stmt = SeekStatement(set, key, seek);
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        if (from.value) {
            sqlite3_bind_blob(stmt, 1, from.value->bytes, from.value->size, SQLITE_STATIC);
        }
        if (seek == Seek::Next || seek == Seek::Previous || set.keys[key].isRowId) {
            sqlite3_bind_int64(stmt, 2, from.rid);
        }
        return FetchRow(stmt, set, rid, record);
    }

    Outcome ReadRow(const SetDef& set, std::int64_t rid, std::uint8_t* record) override {
        sqlite3_stmt* stmt = Cached(row_[set.number], [&] {
            return "SELECT rid, rec FROM " + std::string(set.table) + " WHERE rid = ?1";
        });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        sqlite3_bind_int64(stmt, 1, rid);
        std::int64_t found = 0;
        return FetchRow(stmt, set, &found, record);
    }

    Outcome Insert(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                   const KeyValue* keys, std::int64_t* rid) override {
        int count = 0;
        sqlite3_stmt* stmt = nullptr;
        if (wantedRid == 0) {
            stmt = Cached(insertAuto_[set.number], [&] {
                std::string ph;
                std::string columns = WriteColumns(set, '?', &ph, &count);
                return "INSERT INTO " + std::string(set.table) + " (" + columns + ") VALUES (" +
                       ph + ")";
            });
        } else {
            stmt = Cached(insertRid_[set.number], [&] {
                std::string ph;
                std::string columns = WriteColumns(set, '?', &ph, &count);
                return "INSERT INTO " + std::string(set.table) + " (" + columns +
                       ", rid) VALUES (" + ph + ", ?" + std::to_string(count + 1) + ")";
            });
        }
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        int last = BindWrite(stmt, set, record, keys);
        if (wantedRid != 0) {
            sqlite3_bind_int64(stmt, last + 1, wantedRid);
        }
        Outcome outcome = Step(stmt);
        if (outcome == Outcome::Ok) {
            *rid = sqlite3_last_insert_rowid(db_);
        }
        return outcome;
    }

    Outcome Update(const SetDef& set, std::int64_t rid, const std::uint8_t* record,
                   const KeyValue* keys) override {
        sqlite3_stmt* stmt = Cached(update_[set.number], [&] {
            int count = 0;
            std::string sql = "UPDATE " + std::string(set.table) + " SET rec = ?1";
            count = 1;
            for (int k = 0; k < set.keyCount; ++k) {
                if (set.keys[k].isRowId) {
                    continue;
                }
                ++count;
                sql += ", " + KeyColumn(set, k) + " = ?" + std::to_string(count);
            }
            return sql + " WHERE rid = ?" + std::to_string(count + 1);
        });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        int last = BindWrite(stmt, set, record, keys);
        sqlite3_bind_int64(stmt, last + 1, rid);
        Outcome outcome = Step(stmt);
        if (outcome == Outcome::Ok && sqlite3_changes(db_) == 0) {
            return Outcome::NotFound;
        }
        return outcome;
    }

    Outcome Delete(const SetDef& set, std::int64_t rid) override {
        sqlite3_stmt* stmt = Cached(delete_[set.number], [&] {
            return "DELETE FROM " + std::string(set.table) + " WHERE rid = ?1";
        });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        sqlite3_bind_int64(stmt, 1, rid);
        Outcome outcome = Step(stmt);
        if (outcome == Outcome::Ok && sqlite3_changes(db_) == 0) {
            return Outcome::NotFound;
        }
        return outcome;
    }

    Outcome BeginBulk() override { return Exec("BEGIN IMMEDIATE") ? Outcome::Ok : Outcome::Error; }
    Outcome EndBulk(bool commit) override {
        if (Exec(commit ? "COMMIT" : "ROLLBACK")) {
            return Outcome::Ok;
        }
        Exec("ROLLBACK");
        return Outcome::Error;
    }

    const std::string& LastError() const override { return lastError_; }

  private:
    bool Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) {
            return true;
        }
        lastError_ = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }

    // Creates the tables once; a file of a newer layout is refused rather
    // than written with this one.
    bool CreateSchema() {
        // A store already laid out needs no write lock, which another
        // program's long bulk load could hold.
        if (UserVersion() == kSchemaVersion) {
            return true;
        }
        if (!Exec("BEGIN IMMEDIATE")) {
            return false;
        }
        int version = UserVersion();
        if (version < 0 || version > kSchemaVersion) {
            Exec("ROLLBACK");
            if (version > kSchemaVersion) {
                lastError_ = "the store was written by a newer version";
            }
            return false;
        }
        int count = 0;
        const SetDef* const* sets = AllSets(&count);
        for (int i = 0; i < count; ++i) {
            if (!Exec(CreateTableSql(*sets[i], false).c_str())) {
                Exec("ROLLBACK");
                return false;
            }
        }
        std::string pragma = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if (!Exec(pragma.c_str()) || !Exec("COMMIT")) {
            Exec("ROLLBACK");
            return false;
        }
        return true;
    }

    int UserVersion() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr) != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            return -1;
        }
        int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        if (version < 0) {
            lastError_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return version;
    }

    template <typename MakeSql>
    sqlite3_stmt* Cached(sqlite3_stmt*& slot, MakeSql makeSql) {
        if (slot) {
            return slot;
        }
        std::string sql = makeSql();
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) !=
            SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            slot = nullptr;
        }
        return slot;
    }

    sqlite3_stmt* SeekStatement(const SetDef& set, int key, Seek seek) {
        return Cached(seek_[set.number][key][static_cast<int>(seek)],
                      [&] { return SeekSql(set, key, seek); });
    }

    int BindWrite(sqlite3_stmt* stmt, const SetDef& set, const std::uint8_t* record,
                  const KeyValue* keys) {
        int index = 1;
        sqlite3_bind_blob(stmt, index, record, set.recordLength, SQLITE_STATIC);
        for (int k = 0; k < set.keyCount; ++k) {
            if (set.keys[k].isRowId) {
                continue;
            }
            sqlite3_bind_blob(stmt, ++index, keys[k].bytes, keys[k].size, SQLITE_STATIC);
        }
        return index;
    }

    Outcome FetchRow(sqlite3_stmt* stmt, const SetDef& set, std::int64_t* rid,
                     std::uint8_t* record) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return Outcome::NotFound;
        }
        if (rc != SQLITE_ROW) {
            return Failed();
        }
        const void* blob = sqlite3_column_blob(stmt, 1);
        if (!blob || sqlite3_column_bytes(stmt, 1) != set.recordLength) {
            lastError_ = std::string("a stored record of ") + set.table + " has the wrong length";
            return Outcome::Error;
        }
        *rid = sqlite3_column_int64(stmt, 0);
        std::memcpy(record, blob, set.recordLength);
        return Outcome::Ok;
    }

    Outcome Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return Outcome::Ok;
        }
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) {
            return Outcome::Duplicate;
        }
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            return Outcome::OutOfRange;
        }
        return Failed();
    }

    Outcome Failed() {
        lastError_ = sqlite3_errmsg(db_);
        return Outcome::Error;
    }

    sqlite3* db_ = nullptr;
    std::string lastError_;
    sqlite3_stmt* seek_[kMaxSetNumber + 1][kMaxKeys][kSeekKinds] = {};
    sqlite3_stmt* row_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* insertAuto_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* insertRid_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* update_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* delete_[kMaxSetNumber + 1] = {};
};

}  // namespace

std::unique_ptr<Engine> OpenSqliteEngine(const std::string& path, std::string& error) {
    auto engine = std::make_unique<SqliteEngine>();
    if (!engine->Open(path, error)) {
        return nullptr;
    }
    return engine;
}

}  // namespace kv
