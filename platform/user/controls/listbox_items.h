// The lines of a list box: text, 32-bit item data, and the single selection.
// Kept apart from the window so that the message table reads as a table.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

namespace controls {

struct ListLine {
    std::string text;
    DWORD data = 0;
    bool marked = false;  // selected, in a list box of several selected lines
};

class ListItems {
  public:
    int Count() const { return static_cast<int>(lines_.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const ListLine& At(int index) const { return lines_[static_cast<size_t>(index)]; }
    ListLine& At(int index) { return lines_[static_cast<size_t>(index)]; }

    // Inserts at index (-1 or Count() appends); returns the index or -1.
    int Insert(int index, std::string text);
    // Inserts where a case-insensitive sort puts the text; returns the index.
    int InsertSorted(std::string text);
    // Removes a line and keeps the selection on the same line if it stays.
    bool Erase(int index);
    void Clear();

    // The single selection; in a list box of several selected lines, the
    // line with the focus (the caret).
    int Selected() const { return selected_; }
    void Select(int index) { selected_ = Valid(index) ? index : -1; }

    // First line at or after start (wrapping) whose text begins with prefix,
    // or equals it when exact; case-insensitive. -1 when none.
    int Find(int start, const std::string& prefix, bool exact) const;

    // Marks of a list box of several selected lines.
    void MarkRange(int first, int last, bool on);
    void MarkAll(bool on);
    int MarkedCount() const;

  private:
    std::vector<ListLine> lines_;
    int selected_ = -1;
};

int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace controls
