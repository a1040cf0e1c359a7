/*
 * Tracks, per set, whether the held deletes form one unbroken range of a key, and builds the SQL
 * that deletes such a range. A read leaves its start and its row in answered_; the delete of that
 * row uses up the note and either extends or breaks the set's span. A break lasts until Sent or
 * Forget resets the span, so NoteAnswered has to run before NoteHeldDelete for each row.
 */
#include "suite/kvcomreq/delete_span.h"

namespace kv {

void DeleteSpans::NoteAnswered(const SetDef& set, int key, Seek seek, const SeekFrom& from,
                               Outcome outcome, std::int64_t rid, const std::uint8_t* record) {
    Answered& a = answered_[set.number];
    // Cleared first, so a failed read or an unsuitable seek leaves no earlier row to extend the
    // span with.
    a.key = -1;
    // Ascending runs of an encoded key only.
    if (outcome != Outcome::Ok || set.keys[key].isRowId || !from.value ||
        (seek != Seek::Next && seek != Seek::AtOrAfter)) {
        return;
    }
    a.key = key;
    a.rid = rid;
    a.after.value = *from.value;
    a.after.rid = seek == Seek::AtOrAfter ? 0 : from.rid;
    a.at.rid = rid;
    EncodeKey(set.keys[key], record, a.at.value);
}

void DeleteSpans::NoteHeldDelete(const SetDef& set, std::int64_t rid) {
    Span& span = spans_[set.number];
    Answered a = answered_[set.number];
    answered_[set.number].key = -1;  // a row is deleted once
    // With (V,5) as last, a seek from (V,5) that answered (V,7) extends the span. One from (V,9)
    // breaks it, since a row between 5 and 9 may still exist.
    bool next = a.key >= 0 && a.rid == rid &&
                (span.count == 0 || (a.key == span.key && !PositionBefore(span.last, a.after)));
    if (!next) {
        span.broken = true;
    }
    if (span.broken) {
        return;
    }
    if (span.count == 0) {
        span.key = a.key;
        span.first = a.at;
    }
    span.last = a.at;
    ++span.count;
}

const DeleteSpans::Span* DeleteSpans::Whole(int set, std::size_t count) const {
    const Span& span = spans_[set];
    return !span.broken && span.count > 0 && span.count == count ? &span : nullptr;
}

bool DeleteSpans::AllBefore(const SetDef& set, int key, const KeyPosition& from) const {
    const Span& span = spans_[set.number];
    return !span.broken && span.count > 0 && span.key == key && !set.keys[key].isRowId &&
           !PositionBefore(from, span.last);
}

void DeleteSpans::Sent(int set) {
    for (int s = 0; s <= kMaxSetNumber; ++s) {
        if (set == 0 || s == set) {
            spans_[s] = {};
        }
    }
}

void DeleteSpans::Forget() {
    for (int s = 0; s <= kMaxSetNumber; ++s) {
        spans_[s] = {};
        answered_[s] = {};
    }
}

std::string SpanDeleteSql(const SetDef& set, int key, bool oneValue, char marker) {
    std::string k = KeyColumn(set, key);
    auto p = [marker](int n) { return std::string(1, marker) + std::to_string(n); };
    std::string sql = "DELETE FROM " + std::string(set.table) + " WHERE ";
    // Conditions on the key column itself bound the index scan at both ends;
    // a row comparison would bound it at one end only.
    if (oneValue) {
        return sql + k + " = " + p(1) + " AND rid >= " + p(2) + " AND rid <= " + p(3);
    }
    // The column bounds alone take too much: from (A,5) to (B,3), row (A,2) passes k >= A and only
    // the row comparison rejects it.
    return sql + k + " >= " + p(1) + " AND " + k + " <= " + p(3) + " AND (" + k + ", rid) >= (" +
           p(1) + ", " + p(2) + ") AND (" + k + ", rid) <= (" + p(3) + ", " + p(4) + ")";
}

}  // namespace kv
