/*
 * Turns points into list positions, and list positions into rectangles to invalidate, by walking
 * the row from the left, skipping hidden entries and adding up the advance of each visible one.
 * Both walks must use the same margin and advances, or clicks and redraws would land on different
 * buttons.
 */
#include "controls/toolbar/button_geometry.h"

#include "platform/user/user.h"

namespace tbctl {

int TBHITTEST(const TBINSTANCE& inst, const TBBUTTON* buttons, int x, int y) {
    x -= kFirstLeft;
    y -= kBandTop;
    if (x < 0 || y < 0 || y >= kButtonHeight) {
        return -1;
    }
    for (int pos = 0; pos < inst.nButtons; ++pos) {
        const TBBUTTON& b = buttons[pos];
        if (b.bState & TBSTATE_HIDDEN) {
            continue;
        }
        // With two plain buttons, x = 40 is 32 after the margin, then 7, then -18, so position 1
        // is hit.
        x -= AdvanceOf(b);
        if (x < 0) {
            return (b.bStyle & TBSTYLE_SEP) ? -1 - pos : pos;
        }
    }
    return -1 - inst.nButtons;
}

void RedrawButton(HWND hwnd, int pos) {
    RECT r{};
    {
        InstanceRef inst(hwnd);
        const TBBUTTON* b = inst ? inst.at(pos) : nullptr;
        if (b == nullptr || (b->bState & TBSTATE_HIDDEN)) {
            return;
        }
        int left = kFirstLeft;
        for (int i = 0; i < pos; ++i) {
            const TBBUTTON& before = inst.buttons()[i];
            if (!(before.bState & TBSTATE_HIDDEN)) {
                left += AdvanceOf(before);
            }
        }
        const int width = (b->bStyle & TBSTYLE_SEP) ? b->iGlyph : kButtonWidth;
        r = RECT{static_cast<INT16>(left), kBandTop, static_cast<INT16>(left + width), kBandBottom};
    }
    InvalidateRect(hwnd, &r, FALSE);
}

void RedrawAll(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace tbctl
