/*
 * Merges inserts still waiting in the write queue into a batch read from the server. Beyond brings
 * a set's sorted positions up to date and returns pointers into them; MergeHeld then interleaves
 * those rows with the served ones. The pointers survive later insertions, but not a Beyond that
 * starts over for another key or generation, nor Clear, so the merge has to come before either.
 */
#include "suite/kvcomreq/held_rows.h"

#include <cstring>

namespace kv {

std::vector<const HeldRow*> HeldOrder::Beyond(const WriteQueue& queue, const SetDef& set, int key,
                                              const KeyPosition& after, std::size_t most) {
    OfSet& of = sets_[set.number];
    // Positions are encoded for one key and write numbers are read against one queue generation,
    // so a change of either rebuilds the order from write 0.
    if (of.key != key || of.generation != queue.generation()) {
        of.key = key;
        of.generation = queue.generation();
        of.seen = 0;
        of.rows.clear();
    }
    const bool rowId = set.keys[key].isRowId;
    queue.InsertsFrom(set.number, of.seen, [&](std::size_t write, std::int64_t rid) {
        HeldRow row{{}, write};
        row.at.rid = rid;
        if (!rowId) {
            EncodeKey(set.keys[key], queue.Record(write), row.at.value);
        }
        of.rows.insert(row);
    });
    of.seen = queue.size();
    std::vector<const HeldRow*> beyond;
    // Only positions are compared, so the probe's write number has no effect.
    HeldRow probe{after, 0};
    for (auto it = of.rows.upper_bound(probe); it != of.rows.end() && beyond.size() < most; ++it) {
        beyond.push_back(&*it);
    }
    return beyond;
}

void HeldOrder::Clear() {
    for (OfSet& of : sets_) {
        of = {};
    }
}

void MergeHeld(const std::vector<const HeldRow*>& held, const WriteQueue& queue, const SetDef& set,
               int key, const KeyPosition& after, int count, int beyond,
               std::vector<WindowRow>& rows) {
    if (held.empty()) {
        return;
    }
    const bool rowId = set.keys[key].isRowId;
    auto sameValue = [&](const KeyPosition& p) {
        return !rowId && p.value.size == after.value.size &&
               std::memcmp(p.value.bytes, after.value.bytes, p.value.size) == 0;
    };
    // Cut back to the batch's limits, no held row lands past the server's
    // last row unless that batch was its last: a batch that is not holds
    // `count` rows, or `beyond` past after's value and so ends in one.
    std::vector<WindowRow> served = std::move(rows);
    rows.clear();
    std::size_t s = 0;
    std::size_t h = 0;
    int pastTaken = 0;
    while (static_cast<int>(rows.size()) < count) {
        bool fromHeld =
            h < held.size() && (s == served.size() || PositionBefore(held[h]->at, served[s].at));
        if (!fromHeld && s == served.size()) {
            break;
        }
        const KeyPosition& at = fromHeld ? held[h]->at : served[s].at;
        // With beyond 1 and after's value A, served (A,3), (A,6), (B,1) and held (A,8), (B,9) give
        // (A,3), (A,6), (A,8), (B,1) if count allows; (B,9) would be a second row past A and ends
        // the merge.
        if (!sameValue(at)) {
            if (pastTaken == beyond) {
                break;
            }
            ++pastTaken;
        }
        if (fromHeld) {
            WindowRow& row = rows.emplace_back();
            row.at = at;
            const std::uint8_t* record = queue.Record(held[h]->write);
            row.record.assign(record, record + set.recordLength);
            ++h;
        } else {
            rows.push_back(std::move(served[s++]));
        }
    }
}

}  // namespace kv
