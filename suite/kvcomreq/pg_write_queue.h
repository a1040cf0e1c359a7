// How a PostgreSQL write transaction sends its held writes (write_queue.h):
// a run of deletes of one table as one DELETE of an array of row ids, a run
// of inserts into one table as one INSERT from arrays of columns. On a
// server across a network every statement is a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/kvcomreq/write_queue.h"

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

// The statements that send a run: parameters are the arrays of the record
// and of each stored key column, then of the row ids (inserts), or the
// array of row ids alone (deletes).
std::string QueuedInsertSql(const SetDef& set);
std::string QueuedDeleteSql(const SetDef& set);

}  // namespace kv
