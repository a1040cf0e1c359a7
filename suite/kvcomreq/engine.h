// The engine interface: what the transaction component needs of a database.
//
// Each record set is a table (rid, rec, k<n>...): the row id, the packed
// record, and one encoded key column per key (key_codec.h) with an index on
// (key, rid). Key 0 of a set with an ID field is the row id itself. Every
// read is one keyset query from a (key, rid) pair, ordered by key then rid,
// so duplicates always follow insertion order; no statement stays open
// between calls. Every write is one statement (or one transaction), so a
// request is atomic.
//
// Outside a transaction every request commits on its own. Inside one
// (Begin ... Commit) the requests share one snapshot and one commit; a
// request that fails there changes nothing and leaves the requests before
// it in the transaction, unless its outcome is Conflict or Lost, which end
// the whole transaction. Inside a transaction an engine may serve a run of
// Next (or Previous) reads on one key from rows it fetched ahead in
// batches; a write to that set drops them.
//
// In a set with an ID field the row id is the record's ID: bytes 0-3 of the
// stored record are not significant (an insert stores them before the ID is
// known) and every read puts the row id there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "suite/kvcomreq/key_codec.h"
#include "suite/kvcomreq/set_catalog.h"

namespace kv {

enum class Seek : std::uint8_t {
    First,      // first row in key order
    Last,       // last row in key order
    Next,       // first row after (value, rid)
    Previous,   // last row before (value, rid)
    AtOrAfter,  // first row whose key is at or after value
};
constexpr int kSeekKinds = 5;

enum class Outcome : std::uint8_t {
    Ok,
    NotFound,    // no such row (reads), or the row is gone (update, delete)
    Duplicate,   // the row id is taken
    OutOfRange,  // no 32-bit row id left
    ReadOnly,    // the database takes no writes
    Error,       // the database failed; see LastError()
    // Inside a transaction only; the transaction is rolled back and over.
    Conflict,  // another program's work collided with it: running it again may succeed
    Lost,      // it could not be kept (the connection went, the database gave it up)
};

// The key position a seek starts from. For a row-id key only `rid` counts
// (Next and Previous) or `value` is unused and `rid` is the lower bound
// (AtOrAfter).
struct SeekFrom {
    const KeyValue* value = nullptr;
    std::int64_t rid = 0;
};

class Engine {
  public:
    virtual ~Engine() = default;

    // Reads one row under `key`. On Ok writes the row id and copies the
    // stored record (set.recordLength bytes) to `record`; otherwise leaves
    // `record` alone.
    virtual Outcome Read(const SetDef& set, int key, Seek seek, const SeekFrom& from,
                         std::int64_t* rid, std::uint8_t* record) = 0;
    // Told the values of `key` that get equal will look up next (in that
    // order), an engine may read their rows ahead together inside a
    // transaction (seek_ahead.h); what every read answers stays the same.
    // It reads nothing itself. SQLite has no round trips to save: nothing.
    virtual void SeekAhead(const SetDef& set, int key, const KeyValue* values, std::size_t count) {
        (void)set;
        (void)key;
        (void)values;
        (void)count;
    }
    // Reads the row with that row id.
    virtual Outcome ReadRow(const SetDef& set, std::int64_t rid, std::uint8_t* record) = 0;
    // Stores a row. `wantedRid` 0 assigns the next row id. `keys` holds the
    // encoded value of every key in key order (entries of row-id keys unused).
    virtual Outcome Insert(const SetDef& set, std::int64_t wantedRid, const std::uint8_t* record,
                           const KeyValue* keys, std::int64_t* rid) = 0;
    virtual Outcome Update(const SetDef& set, std::int64_t rid, const std::uint8_t* record,
                           const KeyValue* keys) = 0;
    virtual Outcome Delete(const SetDef& set, std::int64_t rid) = 0;

    // Starts a transaction. A write transaction runs alone among the write
    // transactions of all programs on the store: Begin waits (bounded) for
    // the one under way and answers Conflict when it cannot start yet. A
    // read transaction takes no writes.
    virtual Outcome Begin(bool write) = 0;
    // Makes the transaction durable; Conflict or Error roll it back.
    virtual Outcome Commit() = 0;
    virtual void Rollback() = 0;

    // The message of the last Error outcome.
    virtual const std::string& LastError() const = 0;

    // A number that changes whenever a change to the store is committed, by
    // this connection or any other (it may also change without one). Cheap:
    // no table is read.
    virtual Outcome ChangeCount(std::uint64_t* count) = 0;

    // The number of records of the set, in the transaction's snapshot when
    // one is open: read from the counts the store keeps (record_counts.cpp),
    // never by walking the set.
    virtual Outcome CountRecords(const SetDef& set, std::uint64_t* count) = 0;
};

// Opens a SQLite database file; with `create`, a missing file (or an empty
// one) becomes a new store, otherwise it is refused.
std::unique_ptr<Engine> OpenSqliteEngine(const std::string& path, bool create, std::string& error);

// Connects to a PostgreSQL server with a libpq connection string. No
// message ever holds the password.
std::unique_ptr<Engine> OpenPostgresEngine(const std::string& conninfo, std::string& error);

// False, with a message that never quotes the text, when libpq cannot read
// the connection string.
bool CheckPostgresText(const std::string& conninfo, std::string& error);

// The first column of `key` in SQL: "rid" or "k<n>".
std::string KeyColumn(const SetDef& set, int key);

// "SELECT rid, rec FROM <table>": every read returns the row id and record.
std::string SelectSql(const SetDef& set);

// A seek on a row-id key, whose row id is the parameter named `ridParam`
// ("?2", "$1"); First and Last take none.
std::string RowIdSeekSql(const SetDef& set, Seek seek, const std::string& ridParam);

// The columns an insert writes, rec then every stored key column, with one
// numbered placeholder each ("?1, ?2" or "$1, $2" for marker '?' or '$')
// in *placeholders and their number in *count.
std::string WriteColumns(const SetDef& set, char marker, std::string* placeholders, int* count);

// The SQL that creates a set's table and indexes, in either dialect.
std::string CreateTableSql(const SetDef& set, bool postgres);

// The SQL that creates the set's readable view (views.cpp), and its name.
std::string CreateViewSql(const SetDef& set, bool postgres);
const char* ViewName(const SetDef& set);
// The last column of the set's view: a view without it is of an older
// layout, brought up to date when the store is opened.
const char* ViewLastColumn(const SetDef& set);

// The table of the counts of records (record_counts.cpp), the SQL that
// creates it with the triggers that keep it and counts every set afresh
// (for a new store, or an older one brought up to date), and the query of
// one set's count, whose parameter is the set number.
const char* CountsTable();
std::string CreateCountsSql(bool postgres);
std::string ReadCountSql(bool postgres);

}  // namespace kv
