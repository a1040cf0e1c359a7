// The rows an edit control shows: one per line of its text, and in a
// multi-line field without ES_AUTOHSCROLL the lines wrap at word boundaries
// to the width of the field, as in Windows.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/user/controls/edit_buffer.h"

namespace controls {

struct EditRow {
    int start;   // first character of the row in the text
    int length;  // characters shown, without a line end
};

// Width in pixels of a run of text as the field shows it.
using MeasureText = std::function<int(std::string_view)>;

// wrapWidth 0: no wrapping, one row per line.
std::vector<EditRow> LayoutRows(const EditBuffer& buf, int wrapWidth, const MeasureText& measure);

// The row a position belongs to: a position where a wrapped row ends starts
// the next row; the end of a line stays on the line's last row.
int RowOfPos(const std::vector<EditRow>& rows, int pos);

}  // namespace controls
