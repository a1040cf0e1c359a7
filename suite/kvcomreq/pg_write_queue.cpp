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

static_assert(kMaxSetNumber < 64, "the held sets are bits of one word");

void WriteQueue::Insert(const SetDef& set, std::int64_t rid, const std::uint8_t* record) {
    sets_ |= std::uint64_t{1} << set.number;
    writes_.push_back({Kind::Insert, &set, rid, bytes_.size()});
    bytes_.insert(bytes_.end(), record, record + set.recordLength);
}

void WriteQueue::Delete(const SetDef& set, std::int64_t rid) {
    sets_ |= std::uint64_t{1} << set.number;
    writes_.push_back({Kind::Delete, &set, rid, 0});
}

void WriteQueue::Clear() {
    writes_.clear();
    bytes_.clear();
    sets_ = 0;
}

void WriteQueue::Forget(int set) {
    if (set == 0) {
        Clear();
        return;
    }
    std::erase_if(writes_, [set](const Write& w) { return w.set->number == set; });
    sets_ &= ~(std::uint64_t{1} << set);
    if (writes_.empty()) {
        bytes_.clear();
    }
}

std::vector<WriteQueue::Run> WriteQueue::Runs(int only) const {
    // Table by table, each in the order its writes were made: no statement
    // on one table depends on another's rows, and writes of different
    // tables made in turn (a file, then its instance) still make one run
    // per table.
    std::vector<Run> runs;
    for (int set = 1; set <= kMaxSetNumber; ++set) {
        if (!Holds(set) || (only != 0 && set != only)) {
            continue;
        }
        for (const Write& w : writes_) {
            if (w.set->number != set) {
                continue;
            }
            if (runs.empty() || runs.back().kind != w.kind || runs.back().set != w.set) {
                runs.push_back({w.kind, w.set, {}, {}});
            }
            runs.back().rids.push_back(w.rid);
            if (w.kind == Kind::Insert) {
                runs.back().records.push_back(bytes_.data() + w.offset);
            }
        }
    }
    return runs;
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
    // the meantime is not overwritten; the engine counts the rows stored.
    return "INSERT INTO " + std::string(set.table) + " (" + columns +
           ", rid) SELECT * FROM unnest(" + arrays + ")" +
           (set.hasId ? " ON CONFLICT (rid) DO NOTHING" : "");
}

std::string QueuedDeleteSql(const SetDef& set) {
    return "DELETE FROM " + std::string(set.table) + " WHERE rid = ANY($1::int8[])";
}

bool InsertsMayWait(const SetDef& set) {
    for (int k = 0; k < set.keyCount; ++k) {
        if (set.keys[k].unique) {
            return false;
        }
    }
    return true;
}

}  // namespace kv
