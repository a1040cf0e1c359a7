// The held deletes of a set (write_queue.h) as one stretch of a key's order,
// when they are: a loop that positions, deletes the record found and
// positions again deletes the rows of one key value (the links of a
// product) one after another, and the engine can then send them as one
// delete of a range of the key's index instead of finding each row by its
// row id, which costs an index descent per row.
//
// Rows reach the caller through a read window, which answers the first row
// not deleted beyond a position. A delete of the row just answered extends
// the stretch when that position lies at or before the stretch's last row:
// every row between the two is then one the transaction deleted, so the
// range from the stretch's first row to its last holds the rows of the
// stretch and rows already gone, and nothing else. Any other held write of
// the set breaks the stretch; the engine sends a broken one row by row.
// A range delete must delete exactly as many rows as the stretch holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "suite/kvcomreq/engine.h"
#include "suite/kvcomreq/read_window.h"

namespace kv {

class DeleteSpans {
  public:
    struct Span {
        int key = -1;
        KeyPosition first;
        KeyPosition last;
        std::size_t count = 0;
        bool broken = false;
        bool OneValue() const {
            return first.value.size == last.value.size &&
                   std::memcmp(first.value.bytes, last.value.bytes, first.value.size) == 0;
        }
    };

    // A read through the set's window answered the row `rid` with
    // `record` to a seek from `from`; Outcome other than Ok answers none.
    void NoteAnswered(const SetDef& set, int key, Seek seek, const SeekFrom& from, Outcome outcome,
                      std::int64_t rid, const std::uint8_t* record);

    // The row `rid` of the set was held for deletion.
    void NoteHeldDelete(const SetDef& set, std::int64_t rid);

    // Another write of the set was held: the stretch can no longer be sent
    // as one range.
    void Break(const SetDef& set) { spans_[set.number].broken = true; }

    // The set's stretch when it is whole and holds exactly `count` rows.
    const Span* Whole(int set, std::size_t count) const;

    // Whether the held writes of the set are just its stretch, on `key`,
    // all before `from`: then rows read beyond `from` in ascending order
    // cannot be among them, and the read need not wait for them.
    bool AllBefore(const SetDef& set, int key, const KeyPosition& from) const;

    // The held writes of set `set` were sent (0: of every set). The row
    // last answered is still there and in its place, so its delete starts
    // the next stretch: a delete loop longer than the queue holds keeps
    // deleting by ranges after each send.
    void Sent(int set);

    // The transaction's held writes were let go, with what it read.
    void Forget();

  private:
    struct Answered {
        int key = -1;  // -1: none to extend a stretch with
        std::int64_t rid = 0;
        KeyPosition after;  // the position the seek started beyond
        KeyPosition at;     // the row answered
    };
    Span spans_[kMaxSetNumber + 1];
    Answered answered_[kMaxSetNumber + 1];
};

// The delete of the rows of `key` from (value, rid) to (value, rid), both
// ends included: parameters value, row id, value, row id; or, when both
// ends have one value (`oneValue`), that value and the two row ids.
std::string SpanDeleteSql(const SetDef& set, int key, bool oneValue, char marker);

}  // namespace kv
