// Writes of a PostgreSQL write transaction held back so that many go to the
// server in one statement: a run of deletes of one table as one DELETE of
// an array of row ids, a run of inserts into one table as one INSERT from
// arrays of columns. On a server across a network every statement is a
// round trip, and an operation that deletes or links thousands of records
// would otherwise wait for thousands of them.
//
// A held write answers its request at once. The engine sends what is held
// for a table before any other statement on that table and everything
// before the commit, so every read that reaches the server sees it, and the
// writes of each table reach the server in the order they were made (no
// statement on one table depends on another table's rows). A held write that the server refuses
// fails the statement that sent it, and with it the transaction, as any
// failed write inside a transaction fails the work it belongs to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/kvcomreq/set_catalog.h"

namespace kv {

// A one-dimensional PostgreSQL array without nulls, in the binary form of
// a statement parameter.
class PgArray {
  public:
    static constexpr unsigned kByteaArrayOid = 1001;
    static constexpr unsigned kInt8ArrayOid = 1016;

    explicit PgArray(unsigned elementOid);
    void Add(const std::uint8_t* data, std::uint32_t length);
    void AddInt64(std::int64_t value);
    // The parameter's bytes, with the element count filled in.
    const std::string& Bytes();

  private:
    void PutInt32(std::uint32_t value);
    std::string bytes_;
    std::uint32_t count_ = 0;
};

class WriteQueue {
  public:
    enum class Kind : std::uint8_t { Insert, Delete };

    // A run of held writes of one kind on one table, in the order made.
    struct Run {
        Kind kind;
        const SetDef* set;
        std::vector<std::int64_t> rids;
        std::vector<const std::uint8_t*> records;  // inserts only
    };

    void Insert(const SetDef& set, std::int64_t rid, const std::uint8_t* record);
    void Delete(const SetDef& set, std::int64_t rid);
    bool empty() const { return writes_.empty(); }
    // Whether writes of the set numbered `set` are held.
    bool Holds(int set) const { return set > 0 && set < 64 && ((sets_ >> set) & 1) != 0; }
    std::size_t size() const { return writes_.size(); }
    void Clear();
    // Lets go of the writes of set `set` (0: of every set).
    void Forget(int set);

    // The held writes (of set `set`, or of every set for 0) as runs of one
    // kind on one table: table by table, each table's in the order made.
    // The records stay valid until the queue is cleared.
    std::vector<Run> Runs(int set = 0) const;

  private:
    struct Write {
        Kind kind;
        const SetDef* set;
        std::int64_t rid;
        std::size_t offset;  // of an insert's record in bytes_
    };
    std::vector<Write> writes_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t sets_ = 0;  // bit n: writes of set n are held
};

// The statements that send a run: parameters are the arrays of the record
// and of each stored key column, then of the row ids (inserts), or the
// array of row ids alone (deletes).
std::string QueuedInsertSql(const SetDef& set);
std::string QueuedDeleteSql(const SetDef& set);

// True when inserts into the set may be held: no key is unique, so an
// insert whose row id is drawn from the set's sequence can fail only when
// the server does (or, in a set with an ID field, when another program
// chose that very identifier meanwhile, which the engine detects).
bool InsertsMayWait(const SetDef& set);

}  // namespace kv
