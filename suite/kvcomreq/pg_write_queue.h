// Writes of a PostgreSQL write transaction held back so that many go to the
// server in one statement: a run of deletes of one table as one DELETE of
// an array of row ids, a run of inserts into one table as one INSERT from
// arrays of columns. On a server across a network every statement is a
// round trip, and an operation that deletes or links thousands of records
// would otherwise wait for thousands of them.
//
// A held write answers its request at once. The engine sends what is held
// before any other statement of the transaction and before its commit, so
// every read that reaches the server sees it, and the writes reach the
// server in the order they were made. A held write that the server refuses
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
    std::size_t size() const { return writes_.size(); }
    void Clear();

    // The held writes as runs, oldest first; the records stay valid until
    // the queue is cleared.
    std::vector<Run> Runs() const;

  private:
    struct Write {
        Kind kind;
        const SetDef* set;
        std::int64_t rid;
        std::size_t offset;  // of an insert's record in bytes_
    };
    std::vector<Write> writes_;
    std::vector<std::uint8_t> bytes_;
};

// The statements that send a run: parameters are the arrays of the record
// and of each stored key column, then of the row ids (inserts), or the
// array of row ids alone (deletes).
std::string QueuedInsertSql(const SetDef& set);
std::string QueuedDeleteSql(const SetDef& set);

// True when inserts into the set may be held: the set draws its row ids
// from its sequence (no ID field a caller chooses) and no key is unique, so
// an insert can fail only when the server does.
bool InsertsMayWait(const SetDef& set);

}  // namespace kv
