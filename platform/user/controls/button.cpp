// The BUTTON control: push and default push buttons in the Windows 3.1 3-D
// look, check boxes, radio buttons and group boxes; BN_CLICKED on a click or
// the space bar, and the BM_* messages.
#include <memory>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/draw3d.h"

namespace controls {
namespace {

// Runs the button control, from window messages to painting and notifications. ButtonProc hands
// each message to ButtonWindowMessage along with the window's ButtonState; CaptionMessage gets the
// first look, and the rest goes to painting, mouse, keyboard or BM_* handling. Mouse and space bar
// set the pressed look through SetPushed, and a completed press ends in Click, which updates auto
// buttons by BM_SETCHECK and then notifies the parent. The painters read the same state, and the
// window style decides which of them draws.
struct ButtonState {
    HFONT font = 0;
    // BM_SETCHECK stores its wParam here as it comes; the auto kinds use 0, 1 and, with three
    // states, 2.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;  // drawn pressed (BM_SETSTATE or mouse held inside)
    bool focused = false;
    bool tracking = false;  // mouse button went down on the button
    // Set by a press of the space bar, so that a release whose press went to another window does
    // not click.
    bool spaceDown = false;
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<ButtonState>& g_buttons = *new ControlStateTable<ButtonState>();

// The low four bits of the style hold the button kind; flags above them are masked off.
// BS_AUTOCHECKBOX with BS_LEFTTEXT is 0x23 and gives 0x03.
DWORD Kind(HWND hwnd) {
    return StyleOf(hwnd) & 0x0F;
}

bool IsPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}
bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

RECT Client(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

// Draws the caption with its '&' mnemonic and returns the rectangle it took.
RECT DrawCaption(HDC hdc, const std::string& text, RECT area, UINT format, bool enabled) {
    // Measured on a copy, because DT_CALCRECT changes the rectangle it is given and area is still
    // needed for placing the text.
    RECT measured = area;
    DrawText(hdc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    int w = measured.right - measured.left, h = measured.bottom - measured.top;
    RECT place = area;
    if (format & DT_CENTER) {
        // In an area from 0 to 100, a caption 40 wide starts at 0 + (100 - 40) / 2 = 30.
        place.left = static_cast<INT16>(area.left + (area.right - area.left - w) / 2);
    }
    // Centred vertically for every format. Text taller than the area gets a top above it and
    // sticks out on both sides, which DT_NOCLIP lets show.
    place.top = static_cast<INT16>(area.top + (area.bottom - area.top - h) / 2);
    place.right = static_cast<INT16>(place.left + w);
    place.bottom = static_cast<INT16>(place.top + h);
    if (!enabled) {
        // Replaces whatever text colour the caller had set, so it has to come just before the
        // drawing.
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    // The rectangle already has its final place and the text's own size, so DT_CENTER is dropped.
    DrawText(hdc, text.c_str(), -1, &place, (format & ~DT_CENTER) | DT_SINGLELINE | DT_NOCLIP);
    return place;
}

// Windows 3.1 push button: a black frame (two pixels for the default button),
// a white and grey bevel inside it, and the face; pressed, the bevel becomes
// a grey shadow along the top and left and the caption moves down-right.
void PaintPush(HWND hwnd, HDC hdc, const ButtonState& s, bool isDefault) {
    RECT rc = Client(hwnd);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillSolid(hdc, rc, face);
    int frameWidth = isDefault ? 2 : 1;
    Edge3d(hdc, rc, frame, frame, frameWidth);
    // The bevel starts inside the frame, so a default button's bevel and caption area are one
    // pixel smaller on each side.
    RECT inner = Inflated(rc, -frameWidth, -frameWidth);
    if (s.pushed) {
        HLine(hdc, inner.left, inner.top, inner.right - inner.left, shadow);
        VLine(hdc, inner.left, inner.top, inner.bottom - inner.top, shadow);
    } else {
        Edge3d(hdc, inner, light, shadow, 1);
        // A second shadow line one pixel further in makes the lower right edge two pixels thick
        // against one of highlight. Right and bottom are exclusive, hence the - 1 for the last row
        // and column.
        RECT deeper = Inflated(inner, -1, -1);
        HLine(hdc, deeper.left, deeper.bottom - 1, deeper.right - deeper.left, shadow);
        VLine(hdc, deeper.right - 1, deeper.top, deeper.bottom - deeper.top, shadow);
    }
    RECT textArea = Inflated(inner, -2, -2);
    if (s.pushed) {
        // The focus dots are placed around the rectangle DrawCaption returns, so they move with
        // the pressed caption.
        OffsetRect(&textArea, 1, 1);
    }
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    RECT used = DrawCaption(hdc, WindowText(hwnd), textArea, DT_CENTER, IsWindowEnabled(hwnd));
    if (s.focused) {
        FocusDots(hdc, Inflated(used, 2, 1), GetSysColor(COLOR_BTNTEXT));
    }
}

// A radio button's mark: a round ring, with a dot inside when checked.
void PaintRadioMark(HDC hdc, const RECT& box, COLORREF ink, COLORREF paper, bool checked) {
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HBRUSH fill = CreateSolidBrush(paper);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, fill);
    Ellipse(hdc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(ink);
        SelectObject(hdc, dot);
        // Three pixels in from each side: in a 12-pixel box the dot covers 3 to 9, six pixels
        // across.
        Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        // The dot brush must be out of the device context before it is deleted; the old pen and
        // brush go back below for the same reason.
        SelectObject(hdc, fill);
        DeleteObject(dot);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
}

// Check boxes and radio buttons: a 12-pixel mark beside the caption.
void PaintMark(HWND hwnd, HDC hdc, const ButtonState& s, HBRUSH bg, DWORD kind) {
    RECT rc = Client(hwnd);
    FillRect(hdc, &rc, bg);
    constexpr int kBox = 12;
    bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
    int boxX = leftText ? rc.right - kBox : rc.left;
    // In a client area 20 high the box starts at (20 - 12) / 2 = 4.
    int boxY = rc.top + (rc.bottom - rc.top - kBox) / 2;
    RECT box{static_cast<INT16>(boxX), static_cast<INT16>(boxY), static_cast<INT16>(boxX + kBox),
             static_cast<INT16>(boxY + kBox)};
    COLORREF ink = GetSysColor(COLOR_WINDOWFRAME);
    // While pressed, the box is filled with the button face colour; that is the only pressed look
    // these kinds have.
    COLORREF paper = s.pushed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    if (IsRadio(kind)) {
        PaintRadioMark(hdc, box, ink, paper, s.check != 0);
    } else {
        FillSolid(hdc, box, paper);
        FrameSolid(hdc, box, ink);
    }
    if (IsCheck(kind) && s.check == BST_CHECKED) {
        // Draws an X inside the frame: i runs from 1 to 10, so one diagonal goes from (1,1) to
        // (10,10) and the other from (10,1) to (1,10), leaving the frame pixels at 0 and 11 alone.
        for (int i = 1; i < kBox - 1; ++i) {
            SetPixel(hdc, box.left + i, box.top + i, ink);
            SetPixel(hdc, box.right - 1 - i, box.top + i, ink);
        }
    } else if (IsCheck(kind) && s.check == BST_INDETERMINATE) {
        FillSolid(hdc, Inflated(box, -2, -2), GetSysColor(COLOR_BTNSHADOW));
    }
    // The caption gets what is left beside the box, with a gap of 4 pixels.
    RECT textArea = rc;
    if (leftText) {
        textArea.right = static_cast<INT16>(boxX - 4);
    } else {
        textArea.left = static_cast<INT16>(boxX + kBox + 4);
    }
    RECT used = DrawCaption(hdc, WindowText(hwnd), textArea, DT_LEFT, IsWindowEnabled(hwnd));
    if (s.focused) {
        // Takes the current text colour, so the dots turn grey with the caption of a disabled
        // button.
        FocusDots(hdc, Inflated(used, 1, 1), GetTextColor(hdc));
    }
}

// Group box: a frame with the caption set into its top edge.
void PaintGroup(HWND hwnd, HDC hdc, HBRUSH bg) {
    RECT rc = Client(hwnd);
    std::string text = WindowText(hwnd);
    int h = FontHeight(hdc);
    RECT frame = rc;
    // Lowered by half the font height so that the top line runs through the middle of the caption:
    // with a height of 16 it lies 8 pixels down.
    frame.top = static_cast<INT16>(rc.top + h / 2);
    FrameSolid(hdc, frame, GetSysColor(COLOR_WINDOWFRAME));
    if (text.empty()) {
        return;
    }
    RECT label{static_cast<INT16>(rc.left + 8), rc.top, rc.right, static_cast<INT16>(rc.top + h)};
    RECT measured = label;
    DrawText(hdc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    measured.right = static_cast<INT16>(measured.right + 4);
    measured.left = static_cast<INT16>(measured.left - 2);
    // Wipes the frame line behind the caption, so it must come after the frame and before the
    // text. A caption measured from 8 to 48 clears 6 to 52. The rest of the interior is not
    // filled.
    FillRect(hdc, &measured, bg);
    DrawCaption(hdc, text, label, DT_LEFT, IsWindowEnabled(hwnd));
}

void Paint(HWND hwnd, ButtonState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH bg = ControlColors(hwnd, hdc, CTLCOLOR_BTN);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(s.font));
    // The painters fill their backgrounds themselves, so text must not bring its own background
    // box.
    SetBkMode(hdc, TRANSPARENT);
    DWORD kind = Kind(hwnd);
    if (IsPush(kind)) {
        PaintPush(hwnd, hdc, s, kind == BS_DEFPUSHBUTTON);
    } else if (kind == BS_GROUPBOX) {
        PaintGroup(hwnd, hdc, bg);
    } else if (kind == BS_OWNERDRAW) {
        // The parent draws the whole item and gets the pressed, focused and disabled states as
        // flags. SendMessage returns only when the parent is done, so the local struct and the
        // device context stay valid for it.
        DRAWITEMSTRUCT di{
            ODT_BUTTON,
            IdOf(hwnd),
            0,
            ODA_DRAWENTIRE,
            static_cast<UINT>((s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                              (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED)),
            hwnd,
            hdc,
            Client(hwnd),
            0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
    } else {
        PaintMark(hwnd, hdc, s, bg, kind);
    }
    // The control's font must not stay selected when EndPaint gives the device context back.
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

// An unchanged state returns early, so mouse moves and repeated key presses cause no repaint.
// UpdateWindow paints right away, so the new look shows before the caller goes on, for example to
// Click.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    if (s.pushed == pushed) {
        return;
    }
    s.pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Checks one auto radio button and clears the others of its group
// (GetNextDlgGroupItem goes round the group and comes back to hwnd).
void CheckAutoRadio(HWND hwnd) {
    // Sent as messages because each button keeps its own state; a sibling's record is not at hand
    // here.
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    HWND parent = GetParent(hwnd);
    // A null result ends the walk as well, for instance when no group item is found.
    for (HWND w = GetNextDlgGroupItem(parent, hwnd, FALSE); w && w != hwnd;
         w = GetNextDlgGroupItem(parent, w, FALSE)) {
        // Other kinds of control in the group are passed over and keep their state.
        if ((StyleOf(w) & 0x0F) == BS_AUTORADIOBUTTON) {
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// The user clicked: auto buttons change state first, then the parent hears.
void Click(HWND hwnd, ButtonState& s) {
    DWORD kind = Kind(hwnd);
    if (kind == BS_AUTOCHECKBOX) {
        SendMessage(hwnd, BM_SETCHECK, s.check ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (kind == BS_AUTO3STATE) {
        // Cycles 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0.
        SendMessage(hwnd, BM_SETCHECK, (s.check + 1) % 3, 0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        CheckAutoRadio(hwnd);
    }
    // Comes last so that a parent asking BM_GETCHECK in its handler sees the new state. Plain
    // check boxes and radio buttons have not changed; setting them is up to the parent.
    Notify(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT rc = Client(hwnd);
    // The halves are signed. With the mouse captured the point can lie left of or above the
    // button: -5 arrives as 0xFFFB, and without the cast it would be read as 65531.
    POINT pt{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    return PtInRect(&rc, pt);
}

LRESULT DialogCode(HWND hwnd) {
    DWORD kind = Kind(hwnd);
    if (kind == BS_DEFPUSHBUTTON) {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    // An owner-drawn button answers as an ordinary push button, so dialog code sees it as one that
    // can become the default.
    if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    if (IsRadio(kind)) {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
    if (kind == BS_GROUPBOX) {
        return DLGC_STATIC;
    }
    return DLGC_BUTTON;
}

LRESULT OnMouse(HWND hwnd, ButtonState& s, UINT msg, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        // The second press of a fast pair arrives as a double click, since the class has
        // CS_DBLCLKS. Taking it as a press makes two quick clicks count as two.
        case WM_LBUTTONDBLCLK:
            if (Kind(hwnd) == BS_GROUPBOX) {
                return 0;
            }
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
            }
            // Capture brings the moves and the release here even when the mouse has left the
            // button.
            SetCapture(hwnd);
            s.tracking = true;
            SetPushed(hwnd, s, true);
            return 0;
        case WM_MOUSEMOVE:
            if (s.tracking) {
                // Dragging off the button lifts it and dragging back presses it again, while
                // tracking stays on.
                SetPushed(hwnd, s, Inside(hwnd, lParam));
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!s.tracking) {
                return 0;
            }
            // Tracking, capture and the pressed look are all cleared before Click, because the
            // parent's handler may do anything, such as open a dialog with its own message loop.
            s.tracking = false;
            ReleaseCapture();
            bool inside = Inside(hwnd, lParam);
            SetPushed(hwnd, s, false);
            if (inside) {
                Click(hwnd, s);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// The space bar clicks on release, not on press. Auto-repeat sends more key-down messages, which
// change nothing, so holding the key still gives one click.
LRESULT OnKey(HWND hwnd, ButtonState& s, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE || Kind(hwnd) == BS_GROUPBOX) {
        return 0;
    }
    if (msg == WM_KEYDOWN) {
        s.spaceDown = true;
        SetPushed(hwnd, s, true);
    } else if (s.spaceDown) {
        s.spaceDown = false;
        SetPushed(hwnd, s, false);
        Click(hwnd, s);
    }
    return 0;
}

LRESULT ButtonMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case BM_GETCHECK:
            return static_cast<LRESULT>(s.check);
        case BM_SETCHECK:
            if (s.check != wParam) {
                s.check = wParam;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case BM_GETSTATE:
            // The check value fills the low bits, 0x4 means pressed and 0x8 focused: a checked
            // button with focus and not pressed gives 1 | 8 = 9.
            return static_cast<LRESULT>(s.check | (s.pushed ? 0x4 : 0) | (s.focused ? 0x8 : 0));
        case BM_SETSTATE:
            SetPushed(hwnd, s, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            DWORD style = StyleOf(hwnd);
            // Only the low byte is replaced, so window flags such as WS_VISIBLE survive when a
            // push button turns into a default one.
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFu) | (wParam & 0xFF)));
            if (LOWORD(lParam)) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ButtonWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                            const std::shared_ptr<ButtonState>& s) {
    // A value means the message has been dealt with; an empty result lets it go on to the switch.
    if (std::optional<LRESULT> r = CaptionMessage(hwnd, s->font, msg, wParam, lParam)) {
        return *r;
    }
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased without drawing, which avoids a flash before
            // WM_PAINT fills it.
            return TRUE;
        case WM_GETDLGCODE:
            return DialogCode(hwnd);
        case WM_NCHITTEST:
            // A group box only frames the controls inside it: the point is
            // theirs, or its parent's.
            if (Kind(hwnd) == BS_GROUPBOX) {
                return HTTRANSPARENT;
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = msg == WM_SETFOCUS;
            if (!s->focused) {
                // Losing focus drops a half-finished press of the space bar, so its release later
                // does not click.
                s->spaceDown = false;
                s->pushed = false;
            }
            // One repaint covers both the focus dots and the lifted button, so pushed is set
            // directly and not through SetPushed.
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            return OnMouse(hwnd, *s, msg, lParam);
        case WM_KEYDOWN:
        case WM_KEYUP:
            return OnKey(hwnd, *s, msg, wParam);
        default:
            return ButtonMessage(hwnd, *s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_buttons.Dispatch(hwnd, msg, wParam, lParam, ButtonWindowMessage);
}

}  // namespace

void RegisterButtonClass() {
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all; OnMouse treats it as a press.
    RegisterControlClass("BUTTON", ButtonProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
