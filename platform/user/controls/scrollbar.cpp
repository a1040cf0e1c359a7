// The SCROLLBAR control. It keeps a range and a position and tells its parent
// what the user does with WM_VSCROLL (or WM_HSCROLL): SB_LINEUP/SB_LINEDOWN
// for the arrows, SB_PAGEUP/SB_PAGEDOWN for the track, SB_THUMBTRACK while
// the thumb is dragged and SB_THUMBPOSITION where it is let go, SB_TOP and
// SB_BOTTOM for Home and End, and SB_ENDSCROLL when the button or key is
// released. As in Windows the control does not move itself: the parent sets
// the new position with SetScrollPos.
#include <algorithm>
#include <memory>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/scrollbar_geometry.h"

namespace controls {
namespace {

// What one scroll bar remembers between messages. pressed, grab and dragPos have meaning only
// while tracking is true; pos stays within min and max because SetPos clamps it.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT arrowsOff = ESB_ENABLE_BOTH;
    ScrollPart pressed = ScrollPart::None;
    bool tracking = false;
    int grab = 0;     // where on the thumb the mouse took hold
    int dragPos = 0;  // the position the dragged thumb stands for
    bool keyDown = false;
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<ScrollBarState>& g_bars = *new ControlStateTable<ScrollBarState>();

bool Vertical(HWND hwnd) {
    return (StyleOf(hwnd) & SBS_VERT) != 0;
}

// Takes a fresh snapshot for the geometry functions. During a thumb drag it carries dragPos
// instead of pos, so the thumb follows the mouse while the real position waits for the parent to
// set it.
ScrollBarModel Model(HWND hwnd, const ScrollBarState& s) {
    ScrollBarModel m;
    GetClientRect(hwnd, &m.rect);
    m.vertical = Vertical(hwnd);
    m.min = s.min;
    m.max = s.max;
    m.pos = s.tracking && s.pressed == ScrollPart::Thumb ? s.dragPos : s.pos;
    m.enabled = IsWindowEnabled(hwnd) && s.arrowsOff != ESB_DISABLE_BOTH;
    m.arrowsOff = s.arrowsOff;
    return m;
}

// The position goes in the low word, cut to 16 bits, and the bar's handle in the high word, so a
// parent with several bars can tell them apart. SendMessage returns only after the parent has
// handled the code, and the parent may set the position or range meanwhile; callers therefore
// update their state first.
void Tell(HWND hwnd, WPARAM code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent == 0) {
        return;
    }
    SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(static_cast<WORD>(pos), hwnd));
}

int Along(HWND hwnd, LPARAM lParam) {
    // Under capture the mouse can be left of or above the bar, so the coordinate is signed: -5
    // arrives as 65531 and the cast turns it back.
    return Vertical(hwnd) ? static_cast<INT16>(HIWORD(lParam)) : static_cast<INT16>(LOWORD(lParam));
}

void Paint(HWND hwnd, const ScrollBarState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    ControlColors(hwnd, hdc, CTLCOLOR_SCROLLBAR);
    ScrollBarModel m = Model(hwnd, s);
    PaintScrollBar(hdc, m, s.tracking ? s.pressed : ScrollPart::None);
    EndPaint(hwnd, &ps);
}

void Repaint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints at once instead of when the queue is empty, so a pressed button or dragged thumb
    // shows before the parent is told.
    UpdateWindow(hwnd);
}

// Starts tracking if the press hits a live part. The capture brings the later moves and the
// release here even when the mouse leaves the bar, and ButtonUp ends it.
void ButtonDown(HWND hwnd, ScrollBarState& s, LPARAM lParam) {
    ScrollBarModel m = Model(hwnd, s);
    POINT pt{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    ScrollPart part = HitTest(m, pt);
    if (part == ScrollPart::None) {
        return;
    }
    if (StyleOf(hwnd) & WS_TABSTOP) {
        SetFocus(hwnd);
    }
    SetCapture(hwnd);
    s.tracking = true;
    s.pressed = part;
    s.dragPos = s.pos;
    // With the thumb at offset 40 and the press at 45, grab is 5. MouseMove subtracts it again, so
    // the thumb doesn't jump to put its edge under the mouse.
    s.grab = Along(hwnd, lParam) - ThumbOffset(m, s.pos);
    Repaint(hwnd);
    // A press on the thumb scrolls nothing yet; its codes come from MouseMove and ButtonUp.
    if (part != ScrollPart::Thumb) {
        Tell(hwnd, ScrollCode(part), 0);
    }
}

void MouseMove(HWND hwnd, ScrollBarState& s, LPARAM lParam) {
    if (!s.tracking || s.pressed != ScrollPart::Thumb) {
        return;
    }
    ScrollBarModel m = Model(hwnd, s);
    int pos = PosFromThumbOffset(m, Along(hwnd, lParam) - s.grab);
    // Several pixels can stand for one position, so the parent hears only of changes.
    if (pos == s.dragPos) {
        return;
    }
    s.dragPos = pos;
    Repaint(hwnd);
    Tell(hwnd, SB_THUMBTRACK, pos);
}

void ButtonUp(HWND hwnd, ScrollBarState& s) {
    if (!s.tracking) {
        return;
    }
    // Copied before the state is reset, since both are needed for the messages below. With
    // tracking already off, the repaint shows the thumb at s.pos, and it moves to the dropped
    // place only if the parent sets that position.
    ScrollPart part = s.pressed;
    int dragPos = s.dragPos;
    s.tracking = false;
    s.pressed = ScrollPart::None;
    ReleaseCapture();
    Repaint(hwnd);
    if (part == ScrollPart::Thumb) {
        Tell(hwnd, SB_THUMBPOSITION, dragPos);
    }
    // Comes last for each part, after the final thumb position, so the parent can take it as the
    // end of the whole action.
    Tell(hwnd, SB_ENDSCROLL, 0);
}

// Turns a key into the code a click would send, or SB_TOP and SB_BOTTOM for Home and End. Arrow
// keys that run across the bar get SB_ENDSCROLL, used here only as a mark for "nothing to send".
LRESULT KeyDown(HWND hwnd, ScrollBarState& s, WPARAM vk) {
    bool vertical = Vertical(hwnd);
    WPARAM code;
    switch (vk) {
        case VK_UP:
            code = vertical ? SB_LINEUP : SB_ENDSCROLL;
            break;
        case VK_DOWN:
            code = vertical ? SB_LINEDOWN : SB_ENDSCROLL;
            break;
        case VK_LEFT:
            code = vertical ? SB_ENDSCROLL : SB_LINEUP;
            break;
        case VK_RIGHT:
            code = vertical ? SB_ENDSCROLL : SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
    }
    if (code == SB_ENDSCROLL) {
        return 0;
    }
    // Lets KeyUp send SB_ENDSCROLL only after a key that scrolled. A held key repeats its code,
    // but the release ends it once.
    s.keyDown = true;
    Tell(hwnd, code, 0);
    return 0;
}

LRESULT KeyUp(HWND hwnd, ScrollBarState& s) {
    if (!s.keyDown) {
        return 0;
    }
    s.keyDown = false;
    Tell(hwnd, SB_ENDSCROLL, 0);
    return 0;
}

// Clamps to the range, repaints only if the position really changed, and returns the old position.
// It doesn't notify the parent, so a parent that answers a scroll code by setting the position
// starts no loop.
LRESULT SetPos(HWND hwnd, ScrollBarState& s, int pos, bool redraw) {
    int old = s.pos;
    s.pos = std::clamp(pos, s.min, std::max(s.min, s.max));
    if (redraw && old != s.pos) {
        Repaint(hwnd);
    }
    return old;
}

LRESULT BarMessage(HWND hwnd, ScrollBarState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case SBM_SETPOS:
            return SetPos(hwnd, s, static_cast<INT16>(wParam), lParam != 0);
        case SBM_GETPOS:
            return s.pos;
        case SBM_SETRANGE:
            s.min = static_cast<INT16>(LOWORD(lParam));
            s.max = static_cast<INT16>(HIWORD(lParam));
            // A reversed range collapses to its lower word: 10 to 5 becomes 10 to 10, which leaves
            // no thumb.
            if (s.max < s.min) {
                s.max = s.min;
            }
            // The old position may lie outside the new range: 80 becomes 50 when the range shrinks
            // to 0 to 50. Drawing is left to wParam, so the bar is painted at most once.
            SetPos(hwnd, s, s.pos, false);
            if (wParam) {
                Repaint(hwnd);
            }
            return 0;
        case SBM_GETRANGE:
            return static_cast<LRESULT>(
                MAKELONG(static_cast<WORD>(s.min), static_cast<WORD>(s.max)));
        case SBM_ENABLE_ARROWS: {
            UINT old = s.arrowsOff;
            s.arrowsOff = wParam & ESB_DISABLE_BOTH;
            if (old != s.arrowsOff) {
                Repaint(hwnd);
            }
            return old != s.arrowsOff;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ScrollBarWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                               const std::shared_ptr<ScrollBarState>& s) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // PaintScrollBar fills the track and both buttons, which together cover the bar, so
            // erasing first would only flicker.
            return TRUE;
        case WM_ENABLE:
            Repaint(hwnd);
            return 0;
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move the focus between its
            // controls.
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click.
        // It must count as a press or fast clicking would lose steps.
        case WM_LBUTTONDBLCLK:
            ButtonDown(hwnd, *s, lParam);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(hwnd, *s, lParam);
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(hwnd, *s);
            return 0;
        case WM_KEYDOWN:
            return KeyDown(hwnd, *s, wParam);
        case WM_KEYUP:
            return KeyUp(hwnd, *s);
        default:
            return BarMessage(hwnd, *s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_bars.Dispatch(hwnd, msg, wParam, lParam, ScrollBarWindowMessage);
}

}  // namespace

void RegisterScrollBarClass() {
    RegisterControlClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
