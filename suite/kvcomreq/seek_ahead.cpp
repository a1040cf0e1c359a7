/*
 * Keeps a list of told key values and builds the SQL that reads rows for several of them at once.
 * An entry goes from Waiting to Read when Store files its rows, and to Taken when Take moves them
 * out. Find turns a value into its place in the list; the other methods index by that place
 * unchecked, so kNone must not reach them. Places hold until the next Plan or Clear.
 */
#include "suite/kvcomreq/seek_ahead.h"

#include <algorithm>
#include <utility>

#include "suite/kvcomreq/engine.h"

namespace kv {
namespace {

std::string Bytes(const KeyValue& value) {
    return std::string(reinterpret_cast<const char*>(value.bytes), value.size);
}

}  // namespace

void SeekAheadPlan::Plan(int key, const KeyValue* values, std::size_t count) {
    Clear();
    key_ = key;
    entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The size is read before the entry is added, so it is the new entry's place. Told A, B,
        // A, the list holds A at 0 and B at 1.
        if (places_.emplace(Bytes(values[i]), entries_.size()).second) {
            entries_.emplace_back().value = values[i];
        }
    }
}

void SeekAheadPlan::Clear() {
    key_ = -1;
    entries_.clear();
    places_.clear();
    firstMissed_ = false;
}

bool SeekAheadPlan::FirstMiss() {
    // Sets the flag and returns its old value, so later calls answer false until Clear, which Plan
    // also runs.
    return !std::exchange(firstMissed_, true);
}

void SeekAheadPlan::DropRead() {
    for (Entry& entry : entries_) {
        // Taken entries stay Taken, so Gather does not pick them up again as followers.
        if (entry.state == State::Read) {
            entry.state = State::Waiting;
            entry.rows.clear();
        }
    }
}

std::size_t SeekAheadPlan::Find(int key, const KeyValue& value) const {
    if (key != key_) {
        return kNone;
    }
    auto it = places_.find(Bytes(value));
    return it == places_.end() ? kNone : it->second;
}

std::vector<std::size_t> SeekAheadPlan::Gather(std::size_t at, int perValue) const {
    // With perValue 100 this gives 81 values; with 10, 819 is cut to 256; above 8192 the quotient
    // 0 becomes 1. The inner max prevents division by zero.
    std::size_t most = std::clamp<std::size_t>(
        kRows / static_cast<std::size_t>(std::max(perValue, 1)), 1, kMostValues);
    std::vector<std::size_t> chosen{at};
    for (std::size_t i = at + 1; i < entries_.size() && chosen.size() < most; ++i) {
        if (entries_[i].state == State::Waiting) {
            chosen.push_back(i);
        }
    }
    return chosen;
}

void SeekAheadPlan::Store(std::size_t at, std::vector<WindowRow>&& rows,
                          const ReadWindow::Batch& asked) {
    Entry& entry = entries_[at];
    entry.state = State::Read;
    entry.rows = std::move(rows);
    entry.asked = asked;
}

void SeekAheadPlan::Take(std::size_t at, std::vector<WindowRow>& rows, ReadWindow::Batch& asked) {
    Entry& entry = entries_[at];
    entry.state = State::Taken;
    rows = std::move(entry.rows);
    entry.rows = {};
    asked = entry.asked;
}

std::string SeekAheadSql(const SetDef& set, int key) {
    // For each value its rows, up to $2, and the first row of a later
    // value. The server sorts nothing: SortAhead puts each value's rows in
    // order and keeps what BatchSql from (value, row id 0) would answer.
    const std::string k = KeyColumn(set, key);
    const std::string table = set.table;
    const std::string select = "(SELECT rid, rec, " + k + " AS k FROM " + table + " WHERE " + k;
    const std::string order = " ORDER BY " + k + ", rid";
    // CROSS JOIN drops a value with no row at or after it, so its number is then absent from the
    // result.
    return "SELECT v.n, w.rid, w.rec, w.k FROM unnest($1::bytea[]) WITH ORDINALITY AS v(val, n) "
           "CROSS JOIN LATERAL (" +
           select + " = v.val" + order + " LIMIT $2) UNION ALL " + select + " > v.val" + order +
           " LIMIT 1)) w";
}

void SortAhead(std::vector<WindowRow>& rows, int count) {
    auto before = [](const WindowRow& a, const WindowRow& b) { return PositionBefore(a.at, b.at); };
    if (!std::is_sorted(rows.begin(), rows.end(), before)) {
        std::sort(rows.begin(), rows.end(), before);
    }
    // With count 2, rows 5, 5, 7 lose the 7; rows 5, 7 keep it, which shows that value 5 has no
    // further row.
    if (rows.size() > static_cast<std::size_t>(count)) {
        rows.resize(static_cast<std::size_t>(count));
    }
}

}  // namespace kv
