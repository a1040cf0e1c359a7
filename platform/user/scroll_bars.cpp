// The scroll functions: a window's own scroll bars (SB_HORZ, SB_VERT) keep
// their state here; a scroll bar control (SB_CTL) is asked by message.
#include <algorithm>

#include "platform/user/internal.h"

namespace user {
namespace {

// Gives null for SB_CTL, SB_BOTH and unknown values, which the callers treat like a missing
// window.
ScrollInfo* InfoOf(Window* w, int bar) {
    if (bar == SB_VERT) {
        return &w->vscroll;
    }
    if (bar == SB_HORZ) {
        return &w->hscroll;
    }
    return nullptr;
}

// Draws nothing itself; it marks the window's frame as out of date.
void Redraw(Window* w) {
    w->ncDirty = true;
}

// Works through the style bits and returns early when they already stand as asked, so setting a
// range again causes no frame change and no WM_SIZE.
void ShowBar(Window* w, int bar, bool show) {
    DWORD bits = 0;
    if (bar == SB_VERT || bar == SB_BOTH) {
        bits |= WS_VSCROLL;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        bits |= WS_HSCROLL;
    }
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style == w->style) {
        return;
    }
    w->style = style;
    SetWindowPos(w->handle, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (Window* again = Find(w->handle)) {
        // A bar takes room from the client area or gives it back, so the window hears its new
        // size: a client from (0, 0) to (184, 80) sends 184 in the low word and 80 in the high
        // one.
        RECT c = again->client;
        SendMessage(
            again->handle, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    }
}

}  // namespace
}  // namespace user

using namespace user;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL) {
        return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    }
    Window* w = Find(hwnd);
    ScrollInfo* s = w ? InfoOf(w, bar) : nullptr;
    if (!s) {
        return 0;
    }
    int old = s->pos;
    // std::clamp needs its bounds in order, so a range set as 100 to 0 is turned round first: 120
    // becomes 100 and -5 becomes 0.
    s->pos = std::clamp(pos, std::min(s->min, s->max), std::max(s->min, s->max));
    if (redraw) {
        Redraw(w);
    }
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) {
        // The INT16 cast brings back the sign of a 16-bit position: 0xFFFB reads as -5.
        return static_cast<int>(static_cast<INT16>(SendMessage(hwnd, SBM_GETPOS, 0, 0)));
    }
    Window* w = Find(hwnd);
    ScrollInfo* s = w ? InfoOf(w, bar) : nullptr;
    return s ? s->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_SETRANGE, redraw,
                    MAKELPARAM(static_cast<WORD>(minPos), static_cast<WORD>(maxPos)));
        return;
    }
    Window* w = Find(hwnd);
    ScrollInfo* s = w ? InfoOf(w, bar) : nullptr;
    if (!s) {
        return;
    }
    s->min = minPos;
    s->max = maxPos;
    // The position follows a shrinking range: 80 becomes 50 when the range is now 0 to 50.
    s->pos = std::clamp(s->pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
    // An empty range hides a window's scroll bar, a real one shows it again.
    ShowBar(w, bar, minPos != maxPos);
    // ShowBar sends messages, and their handlers may destroy the window, so the record is looked
    // up again before it is marked.
    if (redraw && (w = Find(hwnd))) {
        Redraw(w);
    }
}

void GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    // Both ends stay 0 for an unknown window or bar.
    int lo = 0, hi = 0;
    if (bar == SB_CTL) {
        LRESULT r = SendMessage(hwnd, SBM_GETRANGE, 0, 0);
        lo = static_cast<INT16>(LOWORD(r));
        hi = static_cast<INT16>(HIWORD(r));
    } else if (Window* w = Find(hwnd)) {
        if (ScrollInfo* s = InfoOf(w, bar)) {
            lo = s->min;
            hi = s->max;
        }
    }
    if (minPos) {
        *minPos = lo;
    }
    if (maxPos) {
        *maxPos = hi;
    }
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        // SW_SHOWNA shows the control without activating it.
        ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
        return;
    }
    if (Window* w = Find(hwnd)) {
        ShowBar(w, bar, show != FALSE);
    }
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    if (bar == SB_CTL) {
        return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    }
    Window* w = Find(hwnd);
    if (!w) {
        return FALSE;
    }
    // SB_BOTH matches both tests, so one call sets the arrow flags of both bars.
    if (bar == SB_VERT || bar == SB_BOTH) {
        w->vscroll.disabled = arrows;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        w->hscroll.disabled = arrows;
    }
    Redraw(w);
    return TRUE;
}
