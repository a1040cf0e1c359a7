// Keyboard focus, activation of top-level windows, mouse capture, enabling.
#include "platform/user/internal.h"

namespace user {
namespace {

// Tracks which window has the keyboard focus, which top-level window is active and which has
// captured the mouse, and sends the messages that go with a change. SetFocus activates the
// target's top-level window first, and ActivateWindow notifies the old window, raises the new one
// and notifies it. When the active window goes away, ActivateSomeOtherWindow picks a successor.
// Handlers may change this shared state or destroy windows, so it is checked again between
// messages.
HWND gFocus = 0;
HWND gActive = 0;
HWND gCapture = 0;

// False for no window, so ActivateWindow with 0 gets through and clears the active window.
bool NeverActive(const Window* w) {
    return w && (w->exStyle & WS_EX_NOACTIVATE);
}

bool CanActivate(const Window* w) {
    return w && IsTopLevel(w) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !w->destroying && !NeverActive(w);
}

}  // namespace

void ActivateWindow(HWND hwnd, bool byMouse) {
    if (hwnd == gActive || NeverActive(Find(hwnd))) {
        return;
    }
    HWND old = gActive;
    if (Window* o = Find(old)) {
        // gActive and gFocus are still the old ones here, so a dialog can save its focused
        // control.
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
        if (Find(old)) {
            o->ncDirty = true;
        }
    }
    gActive = Find(hwnd) ? hwnd : 0;
    if (!gActive) {
        return;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    // A WM_NCACTIVATE handler may have activated another window meanwhile.
    if (gActive == hwnd) {
        SendMessage(hwnd, WM_ACTIVATE, byMouse ? WA_CLICKACTIVE : WA_ACTIVE, MAKELPARAM(old, 0));
    }
    if (Window* w = Find(hwnd)) {
        w->ncDirty = true;
    }
}

void ActivateSomeOtherWindow(HWND leaving) {
    Window* l = Find(leaving);
    HWND next = 0;
    // The owner is preferred; failing that, the uppermost window that can be activated.
    if (l && CanActivate(Find(l->owner))) {
        next = l->owner;
    }
    if (!next) {
        for (HWND h : Desktop()->children) {
            if (h != leaving && CanActivate(Find(h))) {
                next = h;
                break;
            }
        }
    }
    if (next) {
        ActivateWindow(next, false);
    } else {
        if (gActive == leaving) {
            gActive = 0;
        }
        if (gFocus && (gFocus == leaving || IsChild(leaving, gFocus))) {
            gFocus = 0;
        }
    }
}

void ForgetWindow(HWND hwnd) {
    if (gFocus == hwnd) {
        gFocus = 0;
    }
    if (gCapture == hwnd) {
        gCapture = 0;
    }
    if (gActive == hwnd) {
        // Cleared first, so that ActivateWindow sends the departing window no deactivation
        // messages.
        gActive = 0;
        ActivateSomeOtherWindow(hwnd);
    }
}

}  // namespace user

using namespace user;

HWND SetFocus(HWND hwnd) {
    HWND old = gFocus;
    if (hwnd == 0) {
        gFocus = 0;
        if (Find(old)) {
            SendMessage(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Window* w = Find(hwnd);
    if (!w || hwnd == DesktopHandle()) {
        return 0;
    }
    Window* top = TopLevelOf(w);
    if (top && top->handle != gActive) {
        if ((top->style & WS_DISABLED) || NeverActive(top)) {
            return 0;
        }
        ActivateWindow(top->handle, false);
        if (!Find(hwnd)) {
            return 0;
        }
        // Activation may have moved the focus already: a dialog restores its saved control on
        // WM_ACTIVATE. If that is hwnd, the test below ends the work here.
        old = gFocus;
    }
    if (gFocus == hwnd) {
        return old;
    }
    if (Find(old)) {
        SendMessage(old, WM_KILLFOCUS, hwnd, 0);
        if (!Find(hwnd)) {
            return 0;
        }
    }
    // Set before WM_SETFOCUS, so a handler calling GetFocus finds its own window.
    gFocus = hwnd;
    SendMessage(hwnd, WM_SETFOCUS, Find(old) ? old : 0, 0);
    return Find(old) ? old : 0;
}

HWND GetFocus() {
    return gFocus;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = gActive;
    Window* w = Find(hwnd);
    if (!w) {
        return old;
    }
    Window* top = TopLevelOf(w);
    if (top && !(top->style & WS_DISABLED)) {
        ActivateWindow(top->handle, false);
    }
    return old;
}

HWND GetActiveWindow() {
    return gActive;
}

HWND SetCapture(HWND hwnd) {
    HWND old = gCapture;
    gCapture = Find(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture() {
    gCapture = 0;
}
HWND GetCapture() {
    return gCapture;
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w) {
        return FALSE;
    }
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) {
        if (!wasDisabled) {
            return FALSE;
        }
        w->style &= ~WS_DISABLED;
    } else {
        if (wasDisabled) {
            return TRUE;
        }
        w->style |= WS_DISABLED;
        // A disabled window may not hold the focus or the capture, nor may its children.
        if (gFocus && (gFocus == hwnd || IsChild(hwnd, gFocus))) {
            SetFocus(0);
        }
        if (gCapture && (gCapture == hwnd || IsChild(hwnd, gCapture))) {
            gCapture = 0;
        }
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // WM_ENABLE may have destroyed the window, hence the new lookup.
    if ((w = Find(hwnd)) && !IsTopLevel(w)) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (w) {
        w->ncDirty = true;
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}
