#include "suite/kvcomreq/pg_write_queue.h"

#include "suite/kvcomreq/engine.h"

namespace kv {

PgArray::PgArray(unsigned elementOid) {
    PutInt32(1);  // dimensions
    PutInt32(0);  // no nulls
    PutInt32(elementOid);
    PutInt32(0);  // element count, filled in by Bytes()
    PutInt32(1);  // lower bound
}

void PgArray::Add(const std::uint8_t* data, std::uint32_t length) {
    PutInt32(length);
    bytes_.append(reinterpret_cast<const char*>(data), length);
    ++count_;
}

void PgArray::AddInt64(std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    PutInt32(8);
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    ++count_;
}

const std::string& PgArray::Bytes() {
    constexpr std::size_t kCountAt = 12;
    for (int i = 0; i < 4; ++i) {
        bytes_[kCountAt + i] = static_cast<char>((count_ >> (24 - 8 * i)) & 0xFF);
    }
    return bytes_;
}

void PgArray::PutInt32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes_.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

std::string QueuedInsertSql(const SetDef& set) {
    std::string placeholders;
    int count = 0;
    std::string columns = WriteColumns(set, '$', &placeholders, &count);
    std::string arrays;
    for (int i = 1; i <= count; ++i) {
        arrays += "$" + std::to_string(i) + "::bytea[], ";
    }
    arrays += "$" + std::to_string(count + 1) + "::int8[]";
    // A drawn identifier that another program stored as its chosen one in
    // the meantime fails the statement on the row id key (a collision, for
    // the work to run again) rather than overwriting that row.
    return "INSERT INTO " + std::string(set.table) + " (" + columns +
           ", rid) SELECT * FROM unnest(" + arrays + ")";
}

std::string QueuedDeleteSql(const SetDef& set) {
    return "DELETE FROM " + std::string(set.table) + " WHERE rid = ANY($1::int8[])";
}

}  // namespace kv
