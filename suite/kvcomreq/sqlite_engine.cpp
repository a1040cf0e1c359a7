// The embedded engine: one SQLite database file in WAL mode.
//
// Full synchronous commits make every request outside a transaction durable
// when it returns; the busy timeout lets several programs share the file.
// Inside a transaction, runs of reads are served from read windows
// (read_window.h): stepping on through a batch costs far less than seeking
// the index again for every row. Inside a write transaction, once a set has
// had a few writes, its further deletes and inserts into sets without a
// unique key are held back and sent a few hundred to a statement
// (write_queue.h): each statement of its own would set up its index
// cursors and descend every index from the root again, which costs an
// operation of thousands of records several times the work of the rows
// themselves; a delete loop's run goes as one range of the key's index
// (delete_span.h). A 32 MB page cache per connection keeps
// the upper levels of the key indexes of a large store in memory. Prepared
// statements are kept per connection and reset after every use, so outside
// a transaction no read transaction (and no WAL snapshot) outlives a
// request.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "suite/kvcomreq/delete_span.h"
#include "suite/kvcomreq/engine.h"
#include "suite/kvcomreq/read_window.h"
#include "suite/kvcomreq/write_queue.h"

namespace kv {
namespace {

// A statement that changes several rows inside a transaction (an insert of
// many rows, or one whose trigger keeps its set's count) keeps a statement
// journal to undo itself should it fail. SQLite writes it to a temporary
// file once it passes 64 KiB; here it stays in memory up to 4 MiB. It is
// never read after a crash, so nothing of the store's safety changes. Set
// once, before the library's first use in the program (later, SQLite
// refuses the setting and keeps its own).
void KeepStatementJournalsInMemory() {
    static const int once = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20);
    (void)once;
}

constexpr int kBusyTimeoutMs = 10000;
// 1: the tables; 2: the readable views beside them; 3: the views show the
// key bytes that name a file, for joins through the indexes; 4: the counts
// of records and their triggers.
constexpr int kSchemaVersion = 4;
constexpr std::int64_t kMaxRowId = 0xFFFFFFFFLL;
// Held writes sent in one statement, at most.
constexpr int kHeldRowsPerStatement = 256;
// Held writes sent as soon as this many wait: sending them is a pause of a
// few milliseconds.
constexpr std::size_t kSqliteHeldMax = 1024;
// A set whose held writes go out this often a few at a time, because the
// transaction reads the set between its writes, is written at once for
// the rest of the transaction: holding its writes saves nothing there.
constexpr unsigned kFewSentMost = 4;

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

// Up to ?3 rows beyond (?1 value, ?2 row id) in key order, with their key
// values, of which at most ?4 are of values beyond ?1; on a row-id key up
// to ?2 rows beyond row id ?1. Split in two as the single-row seeks are.
std::string BatchSql(const SetDef& set, int key, bool ascending) {
    const std::string table = set.table;
    const char* beyond = ascending ? " > " : " < ";
    const char* dir = ascending ? "" : " DESC";
    if (set.keys[key].isRowId) {
        return "SELECT rid, rec FROM " + table + " WHERE rid" + beyond + "?1 ORDER BY rid" + dir +
               " LIMIT ?2";
    }
    const std::string k = KeyColumn(set, key);
    const std::string select = "SELECT rid, rec, " + k + " FROM " + table;
    return "SELECT * FROM (" + select + " WHERE " + k + " = ?1 AND rid" + beyond +
           "?2 ORDER BY rid" + dir + " LIMIT ?3) UNION ALL SELECT * FROM (" + select + " WHERE " +
           k + beyond + "?1 ORDER BY " + k + dir + ", rid" + dir + " LIMIT ?4) LIMIT ?3";
}

// `rows` rows of a set in one statement, each with its row id: the record,
// every stored key column, the row id.
std::string HeldInsertSql(const SetDef& set, int rows) {
    std::string placeholders;
    int count = 0;
    std::string columns = WriteColumns(set, '?', &placeholders, &count);
    std::string row = "(?";
    for (int i = 0; i < count; ++i) {
        row += ", ?";
    }
    row += ")";
    std::string sql = "INSERT INTO " + std::string(set.table) + " (" + columns + ", rid) VALUES ";
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? row : ", " + row;
    }
    return sql;
}

// Deletes up to `rows` rows by row id; unused parameters stay null, which
// matches no row.
std::string HeldDeleteSql(const SetDef& set, int rows) {
    std::string sql = "DELETE FROM " + std::string(set.table) + " WHERE rid IN (?";
    for (int r = 1; r < rows; ++r) {
        sql += ", ?";
    }
    return sql + ")";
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
        for (auto& perSet : heldSpan_) {
            for (auto& perKey : perSet) {
                for (sqlite3_stmt* s : perKey) {
                    sqlite3_finalize(s);
                }
            }
        }
        for (auto& perSet : batch_) {
            for (auto& perKey : perSet) {
                for (sqlite3_stmt* s : perKey) {
                    sqlite3_finalize(s);
                }
            }
        }
        for (auto* perSet : {&row_, &insertAuto_, &insertRid_, &update_, &delete_, &count_,
                             &heldInsert_, &heldDelete_, &nextRid_}) {
            for (sqlite3_stmt* s : *perSet) {
                sqlite3_finalize(s);
            }
        }
        sqlite3_close(db_);
    }

    // Opens the file, creating the store in a new or empty one. A file of
    // another application, or of a newer layout, is refused before anything
    // in it changes; a file that cannot be written is opened read-only when
    // it holds a store. Programs opening a new file at the same moment wait
    // for one another up to the busy timeout. With `create` false a missing
    // file, or one that holds no store yet, is refused and left as it is.
    bool Open(const std::string& path, bool create, std::string& error) {
        KeepStatementJournalsInMemory();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            error = WhyCannotOpen(path, rc);
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
        // The full name SQLite opened, so that a change of the program's
        // folder does not look like a file gone.
        const char* full = sqlite3_db_filename(db_, "main");
        path_ = full && *full ? full : path;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            device_ = st.st_dev;
            inode_ = st.st_ino;
        }
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        Layout layout = Layout::Foreign;
        bool ok = WhileBusy(deadline, [&] { return Inspect(layout); });
        if (!ok && readOnly_ && CannotReadInPlace() && ReopenUnchanging(path)) {
            ok = Inspect(layout);
        }
        if (ok && layout == Layout::Foreign) {
            error = path + " holds tables of another application (" + lastError_ +
                    "); it is not an inventory store and was left as it is";
            return false;
        }
        if (ok && layout == Layout::Newer) {
            error = path + ": the store was written by a newer version";
            return false;
        }
        if (ok && !create && layout == Layout::Empty) {
            error = path + " holds no inventory store";
            return false;
        }
        if (ok && readOnly_) {
            if (layout != Layout::Current && layout != Layout::Older) {
                error = path + " cannot be written and holds no inventory store";
                return false;
            }
            keptCounts_ = layout == Layout::Current;
            return true;  // browsable as it is; writes answer 93
        }
        ok = ok && WhileBusy(deadline, [&] { return Exec("PRAGMA journal_mode=WAL"); }) &&
             Exec("PRAGMA synchronous=FULL") && Exec("PRAGMA cache_size=-32768") &&
             (layout == Layout::Current || WhileBusy(deadline, [&] { return CreateSchema(); }));
        if (!ok) {
            error = path + ": " + lastError_;
        }
        return ok;
    }

    Outcome Read(const SetDef& set, int key, Seek seek, const SeekFrom& from, std::int64_t* rid,
                 std::uint8_t* record) override {
        Outcome outcome = ReadOne(set, key, seek, from, rid, record);
        if (inTxn_ && writeTxn_) {
            spans_.NoteAnswered(set, key, seek, from, outcome, *rid, record);
        }
        return outcome;
    }

    Outcome ReadOne(const SetDef& set, int key, Seek seek, const SeekFrom& from, std::int64_t* rid,
                    std::uint8_t* record) {
        // A fresh positioning is cheap in SQLite (a delete leaves nothing
        // behind in the index), so only runs of next and previous go
        // through the window.
        // While deletes of the set are held, positioning goes through the
        // window too: a delete loop that positions again after each delete
        // then finds the next row there instead of sending its deletes. So
        // does a positioning the window covers: the loop stays on its window
        // after its held deletes were sent.
        if (inTxn_ && (seek == Seek::Next || seek == Seek::Previous ||
                       (seek == Seek::AtOrAfter && SeeksThroughWindow(set, key, from)))) {
            bool ascending = seek != Seek::Previous;
            return ReadThroughWindow(
                windows_[set.number], set, key, seek, from, rid, record,
                [&](const KeyPosition& after, int count, int beyond, std::vector<WindowRow>& rows) {
                    return FetchBatch(set, key, ascending, after, count, beyond, rows);
                });
        }
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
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

    bool SeeksThroughWindow(const SetDef& set, int key, const SeekFrom& from) const {
        bool deleting = held_.Holds(set.number) && !held_.HoldsInserts(set.number);
        return deleting || windows_[set.number].Covers(
                               key, true, SeekPosition(set, key, Seek::AtOrAfter, from));
    }

    Outcome ReadRow(const SetDef& set, std::int64_t rid, std::uint8_t* record) override {
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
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
        if (!inTxn_ && !StillOurs()) {
            return Outcome::ReadOnly;
        }
        windows_[set.number].Clear();
        if (wantedRid == 0 && MayHold(set, true)) {
            return HoldInsert(set, record, rid);
        }
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
        nextRowId_[set.number] = 0;  // the next row id is read afresh after this insert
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
            stmt = InsertRidStatement(set);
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
        if (!inTxn_ && !StillOurs()) {
            return Outcome::ReadOnly;
        }
        windows_[set.number].Clear();
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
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
        if (!inTxn_ && !StillOurs()) {
            return Outcome::ReadOnly;
        }
        if (MayHold(set, false)) {
            held_.Delete(set, rid);
            spans_.NoteHeldDelete(set, rid);
            windows_[set.number].Erase(rid);
            return SendHeldWhenFull();
        }
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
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
        if (outcome == Outcome::Ok) {
            windows_[set.number].Erase(rid);
        }
        return outcome;
    }

    // A write transaction takes the file's write lock at once (waiting the
    // busy timeout for another program's), so it never has to give up half
    // way for a lock, and what it reads is the latest state of the file.
    // Busy without having waited (SQLite gives up at once when waiting could
    // deadlock) may well succeed when tried again; busy after the whole
    // timeout is an answer.
    Outcome Begin(bool write) override {
        if (write && readOnly_) {
            lastError_ = "the store file cannot be written";
            return Outcome::ReadOnly;
        }
        if (write && !StillOurs()) {
            return Outcome::ReadOnly;
        }
        writeTxn_ = write;
        auto start = std::chrono::steady_clock::now();
        if (Exec(write ? "BEGIN IMMEDIATE" : "BEGIN")) {
            inTxn_ = true;
            ClearWindows();
            ForgetHeld();
            return Outcome::Ok;
        }
        bool waited = std::chrono::steady_clock::now() - start >=
                      std::chrono::milliseconds(kBusyTimeoutMs / 2);
        return IsBusy(lastCode_) && !waited ? Outcome::Conflict : Outcome::Error;
    }

    // A write transaction whose file went away meanwhile is not committed:
    // its writes would land in a file that is no longer at the path.
    Outcome Commit() override {
        if (writeTxn_ && !StillOurs()) {
            inTxn_ = false;
            ClearWindows();
            ForgetHeld();
            Exec("ROLLBACK");
            lastError_ = MovedMessage();
            return Outcome::ReadOnly;
        }
        if (Outcome sent = SendHeld(0); sent != Outcome::Ok) {
            return sent;  // rolled back
        }
        inTxn_ = false;
        ClearWindows();
        if (Exec("COMMIT")) {
            return Outcome::Ok;
        }
        Outcome outcome = IsBusy(lastCode_) ? Outcome::Conflict : Outcome::Error;
        if (!sqlite3_get_autocommit(db_)) {
            Exec("ROLLBACK");
        }
        return outcome;
    }

    void Rollback() override {
        inTxn_ = false;
        ClearWindows();
        ForgetHeld();
        if (!sqlite3_get_autocommit(db_)) {
            Exec("ROLLBACK");
        }
    }

    const std::string& LastError() const override { return lastError_; }

    // An older file opened read-only has no counts yet: the database counts
    // that one itself.
    Outcome CountRecords(const SetDef& set, std::uint64_t* count) override {
        if (Outcome sent = SendHeld(set.number); sent != Outcome::Ok) {
            return sent;  // the count must include the transaction's held writes
        }
        sqlite3_stmt* stmt = Cached(count_[set.number], [&] {
            return keptCounts_ ? ReadCountSql(false)
                               : "SELECT count(*) FROM " + std::string(set.table);
        });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        if (keptCounts_) {
            sqlite3_bind_int(stmt, 1, set.number);
        }
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *count = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0));
            return Outcome::Ok;
        }
        if (rc == SQLITE_DONE) {
            lastError_ = std::string("the store keeps no count of ") + set.table;
            return Outcome::Error;
        }
        return Failed();
    }

    // data_version moves with the commits of other connections, the total of
    // changes with this connection's own.
    Outcome ChangeCount(std::uint64_t* count) override {
        if (Outcome sent = SendHeld(0); sent != Outcome::Ok) {
            return sent;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK) {
            return Failed();
        }
        int rc = sqlite3_step(stmt);
        std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) {
            return Failed();
        }
        *count = static_cast<std::uint64_t>(version) +
                 static_cast<std::uint64_t>(sqlite3_total_changes64(db_));
        return Outcome::Ok;
    }

  private:
    // False, with the message, once the file at the store's path is no
    // longer the one this connection opened (deleted, or replaced by
    // another file): writes would go to a file nobody will ever open again,
    // and SQLite could later carry them into the file that took its place.
    // Checked before every write transaction; reads of what is open go on.
    bool StillOurs() {
        if (!moved_) {
            struct stat st;
            moved_ = stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_;
        }
        if (moved_) {
            lastError_ = MovedMessage();
        }
        return !moved_;
    }

    std::string MovedMessage() const {
        return path_ +
               " is no longer the store file this program opened (it was deleted or replaced); "
               "changes are refused until the store is opened again";
    }

    void ClearWindows() {
        for (ReadWindow& window : windows_) {
            window.Clear();
        }
    }

    // Held writes ---------------------------------------------------------

    // Whether this write may be held back: inside a write transaction, after
    // the set's first few writes in it, and for an insert only into a set
    // without a unique key, whose inserts fail only when the database does.
    bool MayHold(const SetDef& set, bool insert) {
        if (!inTxn_ || !writeTxn_ || (insert && !InsertsMayWait(set)) ||
            fewSent_[set.number] >= kFewSentMost) {
            return false;
        }
        return ++writesMade_[set.number] > kImmediateWrites;
    }

    // The transaction holds the file's write lock, so the row ids it hands
    // out itself are the ones SQLite would: the next after the highest ever
    // used (AUTOINCREMENT keeps it).
    Outcome HoldInsert(const SetDef& set, const std::uint8_t* record, std::int64_t* rid) {
        std::int64_t& next = nextRowId_[set.number];
        if (next == 0) {
            if (Outcome read = ReadNextRowId(set, &next); read != Outcome::Ok) {
                return read;
            }
        }
        if (next > kMaxRowId) {
            lastError_ = std::string("no row id is left in ") + set.table;
            return Outcome::OutOfRange;
        }
        *rid = next++;
        held_.Insert(set, *rid, record);
        spans_.Break(set);
        return SendHeldWhenFull();
    }

    Outcome ReadNextRowId(const SetDef& set, std::int64_t* next) {
        sqlite3_stmt* stmt = Cached(nextRid_[set.number], [&] {
            std::string table = set.table;
            return "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = '" + table +
                   "'), 0), coalesce((SELECT max(rid) FROM " + table + "), 0)) + 1";
        });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            return Failed();
        }
        *next = sqlite3_column_int64(stmt, 0);
        return Outcome::Ok;
    }

    Outcome SendHeldWhenFull() { return held_.size() < kSqliteHeldMax ? Outcome::Ok : SendHeld(0); }

    // Sends the held writes of set `set` (0: of every set). A statement that
    // fails loses the transaction: the writes it carried were answered 0.
    Outcome SendHeld(int set) {
        if (held_.empty() || (set != 0 && !held_.Holds(set))) {
            return Outcome::Ok;
        }
        std::size_t rows = 0;
        for (const WriteQueue::Run& run : held_.Runs(set)) {
            bool sent = run.kind == WriteQueue::Kind::Insert ? SendInserts(run) : SendDeletes(run);
            if (!sent) {
                return LoseTransaction();
            }
            rows += run.rids.size();
        }
        if (set != 0 && rows < kImmediateWrites) {
            ++fewSent_[set];
        }
        held_.Forget(set);
        spans_.Sent(set);
        return Outcome::Ok;
    }

    bool SendInserts(const WriteQueue::Run& run) {
        const SetDef& set = *run.set;
        int rows = HeldRows(set);
        std::size_t at = 0;
        for (; run.rids.size() - at >= static_cast<std::size_t>(rows); at += rows) {
            sqlite3_stmt* stmt =
                Cached(heldInsert_[set.number], [&] { return HeldInsertSql(set, rows); });
            if (!stmt) {
                return false;
            }
            Use use(stmt);
            heldKeys_.resize(static_cast<std::size_t>(rows) * set.keyCount);
            int index = 0;
            for (int r = 0; r < rows; ++r) {
                index = BindHeldRow(stmt, index, set, run.records[at + r], run.rids[at + r],
                                    &heldKeys_[static_cast<std::size_t>(r) * set.keyCount]);
            }
            if (Step(stmt) != Outcome::Ok) {
                return false;
            }
        }
        // The rest one by one.
        for (; at < run.rids.size(); ++at) {
            sqlite3_stmt* stmt = InsertRidStatement(set);
            if (!stmt) {
                return false;
            }
            Use use(stmt);
            KeyValue keys[kMaxKeys];
            BindHeldRow(stmt, 0, set, run.records[at], run.rids[at], keys);
            if (Step(stmt) != Outcome::Ok) {
                return false;
            }
        }
        return true;
    }

    // Binds a held row after parameter `index`: the record, its key values
    // (encoded into `keys`, which must outlive the step) and its row id.
    int BindHeldRow(sqlite3_stmt* stmt, int index, const SetDef& set, const std::uint8_t* record,
                    std::int64_t rid, KeyValue* keys) {
        for (int k = 0; k < set.keyCount; ++k) {
            if (!set.keys[k].isRowId) {
                EncodeKey(set.keys[k], record, keys[k]);
            }
        }
        sqlite3_bind_blob(stmt, ++index, record, set.recordLength, SQLITE_STATIC);
        for (int k = 0; k < set.keyCount; ++k) {
            if (!set.keys[k].isRowId) {
                sqlite3_bind_blob(stmt, ++index, keys[k].bytes, keys[k].size, SQLITE_STATIC);
            }
        }
        sqlite3_bind_int64(stmt, ++index, rid);
        return index;
    }

    // A held delete answered 0 without looking: a row that was gone already
    // (deleted twice in the transaction) shows as a count that falls short.
    bool SendDeletes(const WriteQueue::Run& run) {
        const SetDef& set = *run.set;
        if (const DeleteSpans::Span* span = spans_.Whole(set.number, run.rids.size())) {
            return SendSpanDelete(set, *span);
        }
        int rows = kHeldRowsPerStatement;
        sqlite3_stmt* stmt =
            Cached(heldDelete_[set.number], [&] { return HeldDeleteSql(set, rows); });
        if (!stmt) {
            return false;
        }
        for (std::size_t at = 0; at < run.rids.size(); at += rows) {
            Use use(stmt);
            sqlite3_clear_bindings(stmt);
            std::size_t n = std::min(run.rids.size() - at, static_cast<std::size_t>(rows));
            for (std::size_t r = 0; r < n; ++r) {
                sqlite3_bind_int64(stmt, static_cast<int>(r) + 1, run.rids[at + r]);
            }
            if (Step(stmt) != Outcome::Ok) {
                return false;
            }
            if (static_cast<std::size_t>(sqlite3_changes(db_)) != n) {
                lastError_ = std::string("a record of ") + set.table +
                             " deleted in this transaction was gone already";
                return false;
            }
        }
        return true;
    }

    // The held deletes as one range of the key's index; they must be
    // exactly the rows it deletes.
    bool SendSpanDelete(const SetDef& set, const DeleteSpans::Span& span) {
        bool one = span.OneValue();
        sqlite3_stmt* stmt = Cached(heldSpan_[set.number][span.key][one ? 1 : 0],
                                    [&] { return SpanDeleteSql(set, span.key, one, '?'); });
        if (!stmt) {
            return false;
        }
        Use use(stmt);
        sqlite3_bind_blob(stmt, 1, span.first.value.bytes, span.first.value.size, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, span.first.rid);
        if (!one) {
            sqlite3_bind_blob(stmt, 3, span.last.value.bytes, span.last.value.size, SQLITE_STATIC);
        }
        sqlite3_bind_int64(stmt, one ? 3 : 4, span.last.rid);
        if (Step(stmt) != Outcome::Ok) {
            return false;
        }
        if (static_cast<std::size_t>(sqlite3_changes(db_)) != span.count) {
            lastError_ = std::string("the records of ") + set.table +
                         " deleted in one stretch were not the ones meant";
            return false;
        }
        return true;
    }

    // Rows of one insert statement, within SQLite's limit of parameters.
    int HeldRows(const SetDef& set) const {
        int columns = 2;  // the record and the row id
        for (int k = 0; k < set.keyCount; ++k) {
            columns += set.keys[k].isRowId ? 0 : 1;
        }
        int limit = sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        return std::max(1, std::min(kHeldRowsPerStatement, limit / columns));
    }

    // The transaction after a held write failed: rolled back and over.
    Outcome LoseTransaction() {
        std::string message = lastError_;
        if (!sqlite3_get_autocommit(db_)) {
            Exec("ROLLBACK");
        }
        lastError_ = message;
        inTxn_ = false;
        ClearWindows();
        ForgetHeld();
        return Outcome::Lost;
    }

    void ForgetHeld() {
        held_.Clear();
        spans_.Forget();
        std::memset(writesMade_, 0, sizeof writesMade_);
        std::memset(fewSent_, 0, sizeof fewSent_);
        std::memset(nextRowId_, 0, sizeof nextRowId_);
    }

    sqlite3_stmt* InsertRidStatement(const SetDef& set) {
        return Cached(insertRid_[set.number], [&] {
            std::string ph;
            int count = 0;
            std::string columns = WriteColumns(set, '?', &ph, &count);
            return "INSERT INTO " + std::string(set.table) + " (" + columns + ", rid) VALUES (" +
                   ph + ", ?" + std::to_string(count + 1) + ")";
        });
    }

    Outcome FetchBatch(const SetDef& set, int key, bool ascending, const KeyPosition& after,
                       int count, int beyond, std::vector<WindowRow>& rows) {
        // A delete loop's held deletes lie before the rows it reads next.
        bool past = ascending && spans_.AllBefore(set, key, after);
        if (Outcome sent = past ? Outcome::Ok : SendHeld(set.number); sent != Outcome::Ok) {
            return sent;
        }
        bool rowId = set.keys[key].isRowId;
        sqlite3_stmt* stmt = Cached(batch_[set.number][key][ascending ? 1 : 0],
                                    [&] { return BatchSql(set, key, ascending); });
        if (!stmt) {
            return Outcome::Error;
        }
        Use use(stmt);
        int n = 1;
        if (!rowId) {
            sqlite3_bind_blob(stmt, n++, after.value.bytes, after.value.size, SQLITE_STATIC);
        }
        sqlite3_bind_int64(stmt, n++, after.rid);
        sqlite3_bind_int(stmt, n++, count);
        if (!rowId) {
            sqlite3_bind_int(stmt, n, beyond);
        }
        rows.reserve(count);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const void* rec = sqlite3_column_blob(stmt, 1);
            int keyLength = rowId ? 0 : sqlite3_column_bytes(stmt, 2);
            if (!rec || sqlite3_column_bytes(stmt, 1) != set.recordLength ||
                keyLength > KeyValue::kCapacity) {
                lastError_ =
                    std::string("a stored record of ") + set.table + " has the wrong length";
                return Outcome::Error;
            }
            WindowRow& row = rows.emplace_back();
            row.at.rid = sqlite3_column_int64(stmt, 0);
            const auto* bytes = static_cast<const std::uint8_t*>(rec);
            row.record.assign(bytes, bytes + set.recordLength);
            if (!rowId) {
                row.at.value.size = static_cast<std::uint16_t>(keyLength);
                std::memcpy(row.at.value.bytes, sqlite3_column_blob(stmt, 2), keyLength);
            }
        }
        return rc == SQLITE_DONE ? Outcome::Ok : Failed();
    }

    static bool IsBusy(int code) {
        return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
    }

    bool Exec(const char* sql) {
        char* message = nullptr;
        lastCode_ = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (lastCode_ == SQLITE_OK) {
            return true;
        }
        lastError_ = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return false;
    }

    // A file in WAL mode that this program cannot write, in a folder where
    // it cannot make the WAL's shared-memory file, cannot be read the usual
    // way.
    bool CannotReadInPlace() const {
        return (lastCode_ & 0xFF) == SQLITE_READONLY || (lastCode_ & 0xFF) == SQLITE_CANTOPEN;
    }

    // Opens the file again as one that nobody changes while it is open:
    // read straight from the file, without locks or WAL.
    bool ReopenUnchanging(const std::string& path) {
        std::string uri = "file:";
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c < 0x21) {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                uri += escaped;
            } else {
                uri += static_cast<char>(c);
            }
        }
        uri += "?immutable=1";
        sqlite3_close(db_);
        db_ = nullptr;
        if (sqlite3_open_v2(uri.c_str(), &db_,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            lastError_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        return true;
    }

    // Why the file could not be opened, in words: a missing folder or file
    // is named as such, anything else by SQLite's message.
    std::string WhyCannotOpen(const std::string& path, int rc) const {
        std::error_code ignored;
        std::filesystem::path file(path);
        std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (!std::filesystem::is_directory(folder, ignored)) {
            return "no such folder: " + folder.string();
        }
        if (!std::filesystem::exists(file, ignored)) {
            return "no such store: " + path;
        }
        return "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }

    // What the file holds, read without changing it.
    enum class Layout : std::uint8_t {
        Empty,    // no table: a new store
        Older,    // our tables, an older layout (brought up to date on open)
        Current,  // our tables and views
        Newer,    // written by a newer version
        Foreign,  // tables of another application (lastError_ names one)
    };

    // The version and the table names are read in one read transaction:
    // read apart, a program could see the version of a file still empty and
    // then the tables another program has just created in it.
    bool Inspect(Layout& layout) {
        if (!sqlite3_get_autocommit(db_)) {
            return InspectNow(layout);
        }
        if (!Exec("BEGIN")) {
            return false;
        }
        bool ok = InspectNow(layout);
        int code = sqlite3_extended_errcode(db_);
        std::string message = lastError_;
        Exec(ok ? "COMMIT" : "ROLLBACK");
        if (!ok) {
            lastError_ = message;
            lastCode_ = code;
        }
        return ok;
    }

    bool InspectNow(Layout& layout) {
        int version = UserVersion();
        if (version < 0) {
            return false;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                               &stmt, nullptr) != SQLITE_OK) {
            return Failed() == Outcome::Ok;
        }
        int ours = 0;
        int others = 0;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (IsOurTable(name)) {
                ours += name == "sqlite_sequence" ? 0 : 1;
            } else if (others++ == 0) {
                lastError_ = name;
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            return Failed() == Outcome::Ok;
        }
        int count = 0;
        AllSets(&count);
        ++count;  // the counts of records
        // A file whose tables are all ours is a store, whatever its version
        // says; an older one is brought up to date.
        if (others > 0) {
            layout = Layout::Foreign;
        } else if (version > kSchemaVersion) {
            layout = Layout::Newer;
        } else if (ours == 0) {
            layout = Layout::Empty;
        } else {
            layout = version == kSchemaVersion && ours == count ? Layout::Current : Layout::Older;
        }
        return true;
    }

    static bool IsOurTable(const std::string& name) {
        int count = 0;
        const SetDef* const* sets = AllSets(&count);
        for (int i = 0; i < count; ++i) {
            if (name == sets[i]->table) {
                return true;
            }
        }
        return name == "sqlite_sequence" || name == CountsTable();
    }

    // Runs `step` again while the file is busy (a busy WAL switch does not
    // wait by itself), until it succeeds, fails otherwise, or the deadline.
    // Every step leaves the code of its failure in lastCode_.
    template <typename STEP>
    bool WhileBusy(std::chrono::steady_clock::time_point deadline, STEP step) {
        for (;;) {
            if (step()) {
                return true;
            }
            if (!IsBusy(lastCode_) || std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            sqlite3_sleep(5);
        }
    }

    // Creates the tables and views, or brings an older store's views up to
    // date; in one transaction, so a second program starting at the same
    // moment finds either nothing or all of it.
    bool CreateSchema() {
        if (!Exec("BEGIN IMMEDIATE")) {
            return false;
        }
        Layout layout = Layout::Foreign;
        bool ok = Inspect(layout);
        if (ok && layout == Layout::Current) {
            return Exec("COMMIT");
        }
        if (ok && (layout == Layout::Foreign || layout == Layout::Newer)) {
            lastError_ = layout == Layout::Newer ? "the store was written by a newer version"
                                                 : "the file holds tables of another application";
            ok = false;
        }
        int count = 0;
        const SetDef* const* sets = AllSets(&count);
        for (int i = 0; ok && i < count; ++i) {
            ok = Exec(CreateTableSql(*sets[i], false).c_str()) &&
                 Exec(CreateViewSql(*sets[i], false).c_str());
        }
        ok = ok && Exec(CreateCountsSql(false).c_str());
        std::string pragma = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if (ok && Exec(pragma.c_str()) && Exec("COMMIT")) {
            return true;
        }
        int code = sqlite3_extended_errcode(db_);
        std::string message = lastError_;
        Exec("ROLLBACK");
        lastError_ = message;
        lastCode_ = code;
        return false;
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

    // A failed statement: SQLite rolls back a transaction itself after some
    // failures (a full disk, an I/O error), and then it is lost.
    Outcome Failed() {
        int code = sqlite3_extended_errcode(db_);
        lastError_ = sqlite3_errmsg(db_);
        if (inTxn_ && sqlite3_get_autocommit(db_)) {
            inTxn_ = false;
            ForgetHeld();
            return Outcome::Lost;
        }
        if ((code & 0xFF) == SQLITE_READONLY) {
            return Outcome::ReadOnly;
        }
        return Outcome::Error;
    }

    sqlite3* db_ = nullptr;
    std::string lastError_;
    int lastCode_ = SQLITE_OK;
    bool inTxn_ = false;
    bool readOnly_ = false;
    bool writeTxn_ = false;
    bool keptCounts_ = true;  // the file holds the counts of records
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool moved_ = false;  // the file at path_ is no longer ours
    sqlite3_stmt* seek_[kMaxSetNumber + 1][kMaxKeys][kSeekKinds] = {};
    sqlite3_stmt* batch_[kMaxSetNumber + 1][kMaxKeys][2] = {};
    ReadWindow windows_[kMaxSetNumber + 1];
    sqlite3_stmt* row_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* insertAuto_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* insertRid_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* update_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* delete_[kMaxSetNumber + 1] = {};
    // Writes held back in the open write transaction, and what decides it.
    WriteQueue held_;
    DeleteSpans spans_;
    sqlite3_stmt* heldSpan_[kMaxSetNumber + 1][kMaxKeys][2] = {};
    unsigned writesMade_[kMaxSetNumber + 1] = {};
    unsigned fewSent_[kMaxSetNumber + 1] = {};        // sends of a few writes, for a read
    std::int64_t nextRowId_[kMaxSetNumber + 1] = {};  // 0: not read yet
    sqlite3_stmt* heldInsert_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* heldDelete_[kMaxSetNumber + 1] = {};
    sqlite3_stmt* nextRid_[kMaxSetNumber + 1] = {};
    std::vector<KeyValue> heldKeys_;  // the key values of one statement's rows
    sqlite3_stmt* count_[kMaxSetNumber + 1] = {};
};

}  // namespace

std::unique_ptr<Engine> OpenSqliteEngine(const std::string& path, bool create, std::string& error) {
    auto engine = std::make_unique<SqliteEngine>();
    if (!engine->Open(path, create, error)) {
        return nullptr;
    }
    return engine;
}

}  // namespace kv
