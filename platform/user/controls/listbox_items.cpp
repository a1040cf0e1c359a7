/*
 * Keeps a list box's lines in order, along with one selected index that is moved as lines come and
 * go so that it stays on the same line. InsertSorted finds its place by binary search and hands it
 * to Insert, so the lines must already be in CompareNoCase order. Find uses the same comparison,
 * so sorting and searching agree about case.
 */
#include "platform/user/controls/listbox_items.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace controls {

int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values, which a plain char above 127 may be, hence the
        // unsigned char.
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

int ListItems::Insert(int index, std::string text) {
    if (index == -1) {
        index = Count();
    }
    if (index < 0 || index > Count()) {
        return -1;
    }
    lines_.insert(lines_.begin() + index, ListLine{std::move(text), 0});
    if (selected_ >= index) {
        ++selected_;
    }
    return index;
}

int ListItems::InsertSorted(std::string text) {
    // After every line that sorts equal, so equal lines keep their order.
    auto at = std::upper_bound(
        lines_.begin(), lines_.end(), text,
        [](const std::string& t, const ListLine& line) { return CompareNoCase(t, line.text) < 0; });
    return Insert(static_cast<int>(at - lines_.begin()), std::move(text));
}

bool ListItems::Erase(int index) {
    if (!Valid(index)) {
        return false;
    }
    lines_.erase(lines_.begin() + index);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    return true;
}

void ListItems::Clear() {
    lines_.clear();
    selected_ = -1;
}

void ListItems::MarkRange(int first, int last, bool on) {
    if (first > last) {
        std::swap(first, last);
    }
    for (int i = first < 0 ? 0 : first; i <= last && i < Count(); ++i) {
        At(i).marked = on;
    }
}

void ListItems::MarkAll(bool on) {
    for (auto& line : lines_) {
        line.marked = on;
    }
}

int ListItems::MarkedCount() const {
    int n = 0;
    for (const auto& line : lines_) {
        n += line.marked ? 1 : 0;
    }
    return n;
}

static bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

int ListItems::Find(int start, const std::string& prefix, bool exact) const {
    int n = Count();
    if (n == 0) {
        return -1;
    }
    int from = Valid(start) ? start + 1 : 0;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::string& text = At(i).text;
        if (exact ? CompareNoCase(text, prefix) == 0 : StartsWithNoCase(text, prefix)) {
            return i;
        }
    }
    return -1;
}

}  // namespace controls
