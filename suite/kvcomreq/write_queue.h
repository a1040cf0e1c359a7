// Writes of a write transaction held back so that many go to the database
// in one statement: a run of deletes of one table, a run of inserts into one
// table. Each statement costs the engine a round trip (PostgreSQL) or the
// setting up of a statement and its index cursors (SQLite), and an
// operation that deletes or links thousands of records would otherwise pay
// it thousands of times.
//
// A held write answers its request at once. An engine sends what is held
// for a table before any other statement on that table (or, for a read of
// a table that holds inserts only, may join them into what it reads:
// held_rows.h) and everything before the commit, so every read sees it, and
// the writes of each table reach it in the order they were made (no
// statement on one table depends on another table's rows). A held write
// that the database refuses fails the statement that sent it, and with it
// the transaction, as any failed write inside a transaction fails the work
// it belongs to.
#pragma once

#include <cstdint>
#include <vector>

#include "suite/kvcomreq/set_catalog.h"

namespace kv {

// Writes of a set in one transaction that go to the database at once before
// the following ones are held back: a transaction of a few writes gains
// nothing from holding them, and keeps the statuses of each.
constexpr unsigned kImmediateWrites = 8;
// Held writes sent as soon as this many wait, which bounds their memory.
constexpr std::size_t kHeldWritesMax = 4096;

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
    // Whether inserts into the set numbered `set` are among them.
    bool HoldsInserts(int set) const {
        return set > 0 && set < 64 && ((insertSets_ >> set) & 1) != 0;
    }
    // Whether deletes of the set numbered `set` are among them.
    bool HoldsDeletes(int set) const {
        return set > 0 && set < 64 && ((deleteSets_ >> set) & 1) != 0;
    }
    std::size_t size() const { return writes_.size(); }
    void Clear();
    // Lets go of the writes of set `set` (0: of every set).
    void Forget(int set);

    // The held writes (of set `set`, or of every set for 0) as runs of one
    // kind on one table: table by table, each table's in the order made.
    // The records stay valid until the queue is cleared.
    std::vector<Run> Runs(int set = 0) const;

    // Calls found(write number, row id) for each held insert into set `set`
    // from write number `from` on, in the order made. Write numbers stay
    // valid until the queue lets go of any write (generation() changes).
    template <typename FOUND>
    void InsertsFrom(int set, std::size_t from, FOUND found) const {
        for (std::size_t i = from; i < writes_.size(); ++i) {
            if (writes_[i].kind == Kind::Insert && writes_[i].set->number == set) {
                found(i, writes_[i].rid);
            }
        }
    }
    // The record of the held insert with that write number; valid until the
    // next write is held.
    const std::uint8_t* Record(std::size_t write) const {
        return bytes_.data() + writes_[write].offset;
    }
    std::uint64_t generation() const { return generation_; }

  private:
    struct Write {
        Kind kind;
        const SetDef* set;
        std::int64_t rid;
        std::size_t offset;  // of an insert's record in bytes_
    };
    std::vector<Write> writes_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t sets_ = 0;        // bit n: writes of set n are held
    std::uint64_t insertSets_ = 0;  // bit n: inserts into set n are held
    std::uint64_t deleteSets_ = 0;  // bit n: deletes of set n are held
    std::uint64_t generation_ = 0;  // counts the times writes were let go
};

// True when inserts into the set may be held: no key is unique, so an
// insert whose row id is drawn from the set's sequence can fail only when
// the server does (or, in a set with an ID field, when another program
// chose that very identifier meanwhile, which the engine detects).
bool InsertsMayWait(const SetDef& set);

}  // namespace kv
