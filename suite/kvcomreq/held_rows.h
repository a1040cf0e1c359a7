// The inserts a write transaction holds back (write_queue.h) joined into
// the batches it reads ahead (read_window.h), so that a read of a set need
// not send the set's held inserts first. An import looks up each batch of
// files in the file set it has just added to; sending the held inserts
// before every look-up would cut them into runs of a batch's length, one
// statement and one round trip each, where held they go a few thousand
// to a statement.
//
// The server answers a batch from the rows it has; the held rows beyond the
// batch's start are merged in as the server would order them, and the batch
// is cut back to what the server would answer with them stored: up to
// `count` rows, at most `beyond` of them past the start's value. A batch
// that is not the server's last is full by one of those limits, so the cut
// leaves every held row past its last row to the next batch, and no stored
// row can fall between the rows answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "suite/kvcomreq/read_window.h"
#include "suite/kvcomreq/write_queue.h"

namespace kv {

// A row held back, in a key's order: its position and its write number in
// the queue (WriteQueue::Record).
struct HeldRow {
    KeyPosition at;
    std::size_t write;
};

// Joins `held` (in ascending order, beyond `after`) into `rows`, the
// ascending batch the server answered from `after` for `count` rows, at
// most `beyond` of them past after's value (on a row-id key every row is
// past it); the held rows' records are the queue's.
void MergeHeld(const std::vector<const HeldRow*>& held, const WriteQueue& queue, const SetDef& set,
               int key, const KeyPosition& after, int count, int beyond,
               std::vector<WindowRow>& rows);

// The held inserts of each set in the order of the key last read, kept up
// to date with the queue as it grows, so that each batch costs only the
// rows held since the last one.
class HeldOrder {
  public:
    // The first `most` of the set's held inserts beyond `after`, in
    // ascending order of `key`.
    std::vector<const HeldRow*> Beyond(const WriteQueue& queue, const SetDef& set, int key,
                                       const KeyPosition& after, std::size_t most);
    void Clear();

  private:
    struct Before {
        bool operator()(const HeldRow& a, const HeldRow& b) const {
            return PositionBefore(a.at, b.at);
        }
    };
    struct OfSet {
        int key = -1;
        std::uint64_t generation = 0;
        std::size_t seen = 0;  // write numbers below it are in rows
        std::set<HeldRow, Before> rows;
    };
    OfSet sets_[kMaxSetNumber + 1];
};

}  // namespace kv
