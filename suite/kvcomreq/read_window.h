// Rows of one key of a set read ahead inside a transaction: a window of the
// key's order, from a start position up to the last row fetched, that
// answers get next, get previous and get greater or equal without asking
// the server while the position sought lies inside it.
//
// Inside a transaction nothing but the transaction itself changes what it
// sees, so the window stays exact as long as its own deletes are taken out
// of it (Erase) and its inserts and updates drop it (Clear). Deleted rows
// stay in a PostgreSQL index until the transaction ends, so a delete loop
// that positions again after every delete (DEL_PROD) would otherwise walk
// past all the rows it already deleted on every step.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "suite/kvcomreq/engine.h"
#include "suite/kvcomreq/key_codec.h"
#include "suite/kvcomreq/set_catalog.h"

namespace kv {

// A place in a key's order: the key value (unused on a row-id key) and the
// row id. Positions compare as the engines order rows: value, then row id.
struct KeyPosition {
    KeyValue value;
    std::int64_t rid = 0;
};

// Whether position a lies before b in a key's ascending order: value byte
// by byte (a shorter one first when it begins the other), then row id.
bool PositionBefore(const KeyPosition& a, const KeyPosition& b);

struct WindowRow {
    KeyPosition at;
    std::vector<std::uint8_t> record;
    bool erased = false;  // deleted by the transaction: passed over, never answered
};

class ReadWindow {
  public:
    // A batch to fetch: `count` rows in all, at most `beyond` of them past
    // the value of the position it starts from (TakeBatch, Append).
    struct Batch {
        int count;
        int beyond;
    };

    // Starts an empty window of `key` in one direction (ascending for get
    // next and get greater or equal), covering nothing yet beyond `after`.
    void Reset(int key, bool rowIdKey, bool ascending, const KeyPosition& after);
    void Clear() {
        EndRun();
        key_ = -1;
    }

    // True when the window is of this key and direction and `after` lies
    // inside it, so that the rows just beyond it are in the window or come
    // right after its last one.
    bool Covers(int key, bool ascending, const KeyPosition& after) const;

    // The first row beyond `after`; null when the window holds none. Then
    // Exhausted() tells whether the rows fetched so far are all there is.
    // A run only moves on, so the rows up to `after` are let go: a position
    // before it is no longer inside the window. `stepping` when `after` is
    // the row the caller stands on (get next or previous, not a seek).
    const WindowRow* Next(const KeyPosition& after, bool stepping);
    bool Exhausted() const { return complete_; }

    // Where the next batch starts: after the last row fetched.
    const KeyPosition& End() const { return end_; }

    // Adds a batch fetched from End() as `asked`: up to asked.count rows
    // beyond End(), first those of End()'s value, then up to asked.beyond
    // rows past it. A batch short of both is the last.
    void Append(std::vector<WindowRow>&& rows, const Batch& asked);

    // Takes a row the transaction deleted out of the window. The row stays
    // in place, marked, so that a delete loop costs no moving of the rows
    // after it; the row last answered is found at once.
    void Erase(std::int64_t rid);

    int key() const { return key_; }

    // What to ask for in the next batch: `count` rows in all, of which at
    // most `beyond` lie past the value of End(). A run's first batch is
    // sized by the run before it on the same key: few rows after a short
    // one (most runs are short), as many as it took after a long one, more
    // as a run goes on. A walk of one value's duplicates stops at the first
    // row past them, so while the batches find rows of End()'s value only
    // one row past it is asked for; a walk across values (one that stepped
    // from one value to the next twice, or whose last batch found none of
    // End()'s value, as where every value is single) takes whole batches
    // past it.
    Batch TakeBatch();

    // The size of a run's first batch on `key`, as TakeBatch would take it.
    int FirstBatch(int key) const;

    // Starts the window at `after` (ascending, not a row-id key) with the
    // rows read there beforehand as `asked`: the window Reset and a first
    // batch of that size would have made (seek_ahead.h).
    void Preload(int key, const KeyPosition& after, std::vector<WindowRow>&& rows,
                 const Batch& asked);

  private:
    // Keeps the length of the run the window served for the next run's
    // first batch.
    void EndRun();
    // Whole batches past End()'s value.
    bool AcrossValues() const;
    bool SameValue(const KeyPosition& a, const KeyPosition& b) const;

    // The index of the first row (of rows_, from first_ on) beyond `after`.
    std::size_t Beyond(const KeyPosition& after) const;
    // <0, 0, >0 as a lies before, at or after b in the window's direction.
    int Compare(const KeyPosition& a, const KeyPosition& b) const;

    int key_ = -1;
    bool rowId_ = false;
    bool ascending_ = true;
    bool complete_ = false;
    KeyPosition start_;  // the window covers what lies beyond start_ ...
    KeyPosition end_;    // ... up to end_ (start_ before the first batch)
    std::vector<WindowRow> rows_;
    std::size_t first_ = 0;  // rows_ before it are let go
    std::size_t last_ = 0;   // the row last answered
    int batch_ = 0;
    int answered_ = 0;           // rows the run under way was given
    int crossings_ = 0;          // steps of that run from one value to another
    bool acrossValues_ = false;  // the last batch found no row of its start's value
    // Of the last run on each key: its rows, and acrossValues_ at its end.
    int lastRun_[kMaxKeys] = {};
    bool lastAcross_[kMaxKeys] = {};
};

// Every seek becomes "the first row beyond a position": row ids are at
// least 1, so at-or-after a value is beyond (value, row id 0).
inline KeyPosition SeekPosition(const SetDef& set, int key, Seek seek, const SeekFrom& from) {
    bool rowIdKey = set.keys[key].isRowId;
    KeyPosition after;
    if (!rowIdKey) {
        after.value = *from.value;
    }
    after.rid = seek != Seek::AtOrAfter ? from.rid : rowIdKey ? from.rid - 1 : 0;
    return after;
}

// Get next, get previous and get greater or equal inside a transaction,
// served from `window` while the position sought lies inside it; when it
// runs out, fetch(after, count, beyond, rows) reads up to `count` rows
// beyond `after` in the window's direction, with their key values: the
// rows of after's value first, then at most `beyond` rows of the values
// past it (on a row-id key, simply `count` rows).
template <typename FETCH>
Outcome ReadThroughWindow(ReadWindow& window, const SetDef& set, int key, Seek seek,
                          const SeekFrom& from, std::int64_t* rid, std::uint8_t* record,
                          FETCH fetch) {
    bool ascending = seek != Seek::Previous;
    bool rowIdKey = set.keys[key].isRowId;
    KeyPosition after = SeekPosition(set, key, seek, from);
    if (!window.Covers(key, ascending, after)) {
        window.Reset(key, rowIdKey, ascending, after);
    }
    for (;;) {
        if (const WindowRow* row = window.Next(after, seek != Seek::AtOrAfter)) {
            *rid = row->at.rid;
            std::memcpy(record, row->record.data(), set.recordLength);
            return Outcome::Ok;
        }
        if (window.Exhausted()) {
            return Outcome::NotFound;
        }
        ReadWindow::Batch batch = window.TakeBatch();
        std::vector<WindowRow> rows;
        Outcome outcome = fetch(window.End(), batch.count, batch.beyond, rows);
        if (outcome != Outcome::Ok) {
            window.Clear();
            return outcome;
        }
        window.Append(std::move(rows), batch);
    }
}

}  // namespace kv
