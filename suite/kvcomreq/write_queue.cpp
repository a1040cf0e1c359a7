/*
 * Keeps writes in the order made and hands them out as runs per table. Insert and Delete append to
 * one list and mark the set in bit words, which Runs consults through Holds to skip sets with
 * nothing held. Inserted records lie end to end in one byte buffer. Clear and Forget let writes go
 * and raise the generation, so write numbers taken earlier are stale.
 */
#include "suite/kvcomreq/write_queue.h"

namespace kv {

static_assert(kMaxSetNumber < 64, "the held sets are bits of one word");

void WriteQueue::Insert(const SetDef& set, std::int64_t rid, const std::uint8_t* record) {
    sets_ |= std::uint64_t{1} << set.number;
    insertSets_ |= std::uint64_t{1} << set.number;
    // The offset is the buffer's size before the record goes in, so this line must precede the
    // append. The set is kept by address and must outlive the held write.
    writes_.push_back({Kind::Insert, &set, rid, bytes_.size()});
    bytes_.insert(bytes_.end(), record, record + set.recordLength);
}

void WriteQueue::Delete(const SetDef& set, std::int64_t rid) {
    sets_ |= std::uint64_t{1} << set.number;
    deleteSets_ |= std::uint64_t{1} << set.number;
    writes_.push_back({Kind::Delete, &set, rid, 0});
}

void WriteQueue::Clear() {
    writes_.clear();
    bytes_.clear();
    sets_ = 0;
    insertSets_ = 0;
    deleteSets_ = 0;
    ++generation_;
}

void WriteQueue::Forget(int set) {
    if (set == 0) {
        Clear();
        return;
    }
    // Records of erased inserts stay in bytes_ while other writes remain, since closing the gap
    // would shift their offsets.
    std::erase_if(writes_, [set](const Write& w) { return w.set->number == set; });
    sets_ &= ~(std::uint64_t{1} << set);
    insertSets_ &= ~(std::uint64_t{1} << set);
    deleteSets_ &= ~(std::uint64_t{1} << set);
    ++generation_;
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
            // Insert, insert, delete, insert on one table make three runs, of two, one and one
            // writes.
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

bool InsertsMayWait(const SetDef& set) {
    for (int k = 0; k < set.keyCount; ++k) {
        if (set.keys[k].unique) {
            return false;
        }
    }
    return true;
}

}  // namespace kv
