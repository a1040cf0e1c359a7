// Where the buttons of a toolbar lie: hit testing and the rectangles that
// are redrawn when one button changes.
#pragma once

#include "controls/toolbar/toolbar_instance.h"
#include "platform/base/win16types.h"

namespace tbctl {

constexpr int kFirstLeft = 8;     // left edge of the first button
constexpr int kButtonStep = 25;   // one button to the next (they share a border column)
constexpr int kButtonWidth = 26;  // the cell
constexpr int kButtonHeight = 28;
constexpr int kBandTop = 2;         // rows used for hit testing and redrawing: 2 to 29
constexpr int kBandBottom = 30;     // exclusive
constexpr int kSeparatorWidth = 8;  // a separator added with no width of its own

// The room a visible entry takes in the row.
inline int AdvanceOf(const TBBUTTON& b) {
    return (b.bStyle & TBSTYLE_SEP) ? b.iGlyph : kButtonStep;
}

// The list position of the button at (x, y); a negative value when there is
// none (-1 - position for a separator, -1 - count past the last entry).
int TBHITTEST(const TBINSTANCE& inst, const TBBUTTON* buttons, int x, int y);

// Invalidates one button without erasing (nothing for a hidden one or a
// position past the end), or the whole toolbar with erasing.
void RedrawButton(HWND hwnd, int pos);
void RedrawAll(HWND hwnd);

}  // namespace tbctl
