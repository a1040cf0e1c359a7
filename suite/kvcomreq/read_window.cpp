/*
 * Keeps rows of one key, sorted in reading order, in a vector with two marks on it: first_, below
 * which rows are let go, and last_, the row last answered. Reset opens it at a position, then
 * TakeBatch sizes a fetch, Append adds the rows at the end and Next hands them out, until Append
 * sees a short batch. Appended rows must continue from End() in the same order, because Beyond
 * searches them by bisection. The length of a run that answered rows is kept per key and sizes the
 * next run's first batch.
 */
#include "suite/kvcomreq/read_window.h"

#include <algorithm>
#include <cstring>

namespace kv {

bool PositionBefore(const KeyPosition& a, const KeyPosition& b) {
    std::size_t n = std::min(a.value.size, b.value.size);
    if (int order = std::memcmp(a.value.bytes, b.value.bytes, n); order != 0) {
        return order < 0;
    }
    if (a.value.size != b.value.size) {
        return a.value.size < b.value.size;
    }
    return a.rid < b.rid;
}

void ReadWindow::Reset(int key, bool rowIdKey, bool ascending, const KeyPosition& after) {
    // The old run is closed first, while key_, rowId_ and acrossValues_ still describe it; the
    // lookup in lastAcross_ below then already sees its result when the key is the same.
    EndRun();
    key_ = key;
    rowId_ = rowIdKey;
    ascending_ = ascending;
    complete_ = false;
    start_ = after;
    end_ = after;
    rows_.clear();
    first_ = 0;
    last_ = 0;
    batch_ = 0;
    acrossValues_ = lastAcross_[key];
}

void ReadWindow::EndRun() {
    // A run that answered nothing leaves the figures of the one before it in place.
    if (key_ >= 0 && answered_ > 0) {
        lastRun_[key_] = answered_;
        lastAcross_[key_] = AcrossValues();
    }
    answered_ = 0;
    crossings_ = 0;
}

bool ReadWindow::AcrossValues() const {
    return rowId_ || acrossValues_ || crossings_ >= 2;
}

namespace {
constexpr int kFirst = 16;
constexpr int kGrowth = 8;
constexpr int kLargest = 1024;
}  // namespace

int ReadWindow::FirstBatch(int key) const {
    int last = lastRun_[key];
    // A quarter more than last time, plus one, within the limits: 0 rows give 16, 100 give 126,
    // 2000 give 1024.
    return std::clamp(last + last / 4 + 1, kFirst, kLargest);
}

void ReadWindow::Preload(int key, const KeyPosition& after, std::vector<WindowRow>&& rows,
                         const Batch& asked) {
    Reset(key, false, true, after);
    batch_ = asked.count;
    Append(std::move(rows), asked);
}

ReadWindow::Batch ReadWindow::TakeBatch() {
    if (batch_ == 0) {
        batch_ = FirstBatch(key_);
    } else {
        // Starting from 16, a long run asks for 128, then for 1024 rows each time.
        batch_ = std::min(batch_ * kGrowth, kLargest);
    }
    return {batch_, AcrossValues() ? batch_ : 1};
}

bool ReadWindow::SameValue(const KeyPosition& a, const KeyPosition& b) const {
    return rowId_ || (a.value.size == b.value.size &&
                      std::memcmp(a.value.bytes, b.value.bytes, a.value.size) == 0);
}

int ReadWindow::Compare(const KeyPosition& a, const KeyPosition& b) const {
    int order = 0;
    if (!rowId_) {
        std::size_t n = std::min(a.value.size, b.value.size);
        order = std::memcmp(a.value.bytes, b.value.bytes, n);
        if (order == 0) {
            order = a.value.size < b.value.size ? -1 : a.value.size > b.value.size ? 1 : 0;
        }
    }
    if (order == 0) {
        order = a.rid < b.rid ? -1 : a.rid > b.rid ? 1 : 0;
    }
    return ascending_ ? order : -order;
}

bool ReadWindow::Covers(int key, bool ascending, const KeyPosition& after) const {
    // Once complete_ is set nothing lies past end_, so any later position is covered too.
    return key_ == key && ascending_ == ascending && Compare(after, start_) >= 0 &&
           (complete_ || Compare(after, end_) <= 0);
}

const WindowRow* ReadWindow::Next(const KeyPosition& after, bool stepping) {
    // Deleted rows at the front are gone for every position to come.
    while (first_ < rows_.size() && rows_[first_].erased) {
        ++first_;
    }
    std::size_t at = Beyond(after);
    if (Compare(after, start_) > 0) {
        start_ = after;
        first_ = at;
    }
    // Let go of the rows passed once they are half the window.
    if (first_ > 64 && first_ * 2 > rows_.size()) {
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first_));
        at -= first_;
        first_ = 0;
    }
    while (at < rows_.size() && rows_[at].erased) {
        ++at;
    }
    last_ = at;
    if (at == rows_.size()) {
        return nullptr;
    }
    const WindowRow* it = &rows_[at];
    ++answered_;
    if (stepping && !SameValue(it->at, after)) {
        ++crossings_;
    }
    // The pointer leads into rows_ and lasts only until the window is next changed.
    return it;
}

std::size_t ReadWindow::Beyond(const KeyPosition& after) const {
    // A run of get next stands on the row last answered: the next is the
    // one after it, without a search (a row id stands once in the window).
    if (last_ < rows_.size() && last_ + 1 >= first_ && rows_[last_].at.rid == after.rid &&
        SameValue(rows_[last_].at, after)) {
        return last_ + 1;
    }
    auto it = std::upper_bound(
        rows_.begin() + static_cast<std::ptrdiff_t>(first_), rows_.end(), after,
        [this](const KeyPosition& p, const WindowRow& row) { return Compare(p, row.at) < 0; });
    return static_cast<std::size_t>(it - rows_.begin());
}

void ReadWindow::Append(std::vector<WindowRow>&& rows, const Batch& asked) {
    std::size_t same = 0;
    if (!rowId_) {
        // Counted before end_ moves to the new last row.
        while (same < rows.size() && SameValue(rows[same].at, end_)) {
            ++same;
        }
    }
    // With count 16 and beyond 1, five duplicates and one row past them may leave more to read,
    // since the row past fills its limit; five duplicates alone are the end.
    complete_ = static_cast<int>(rows.size()) < asked.count &&
                static_cast<int>(rows.size() - same) < asked.beyond;
    acrossValues_ = same == 0;
    if (!rows.empty()) {
        end_ = rows.back().at;
    }
    for (WindowRow& row : rows) {
        rows_.push_back(std::move(row));
    }
}

void ReadWindow::Erase(std::int64_t rid) {
    // Clear leaves rows_ as they were, so without a key there is nothing in them worth marking.
    if (key_ < 0) {
        return;
    }
    if (last_ < rows_.size() && rows_[last_].at.rid == rid) {
        rows_[last_].erased = true;
        return;
    }
    // A row id stands once in a key's order.
    for (std::size_t i = first_; i < rows_.size(); ++i) {
        if (rows_[i].at.rid == rid) {
            rows_[i].erased = true;
            return;
        }
    }
}

}  // namespace kv
