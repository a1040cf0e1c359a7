// The COMBOBOX control: an edit field (or, for CBS_DROPDOWNLIST, a text
// field) above a list. CBS_SIMPLE shows the list always; CBS_DROPDOWN and
// CBS_DROPDOWNLIST drop it down as a popup below the field on a click of the
// arrow button, F4 or Alt+Down. The list messages (CB_ADDSTRING, ...) go to
// the list; the edit part's text is the combo box's window text.
//
// The edit text and the list selection are separate: choosing a line (with
// the mouse, the arrow keys or CB_SETCURSEL) copies its text into the edit
// part, while typing changes only the text (CBN_EDITCHANGE) and leaves the
// selection alone.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/draw3d.h"

namespace controls {
namespace {

// One record per combo box, made at WM_NCCREATE and dropped at WM_NCDESTROY. The list owns the
// items and the selection, so neither is copied here; code that needs them asks the list. The font
// belongs to whoever sent WM_SETFONT and is not deleted here.
struct ComboState {
    HWND edit = 0;  // 0 for a drop-down list
    HWND list = 0;
    HFONT font = 0;
    int fullHeight = 0;  // the height given at creation: field plus dropped list
    // Worked out by Layout from the font. It is the closed height of a combo box that drops down,
    // and the top of the list in a simple one.
    int fieldHeight = 0;
    bool dropped = false;
    // Covers the edit part as well as the window itself, and keeps CBN_SETFOCUS from being sent
    // twice for one gain of focus.
    bool focused = false;
    bool quiet = false;  // the combo box writes the edit part itself
    // True only while Layout is running. It stops re-entry and does not record that a layout has
    // been done.
    bool laidOut = false;
    // The edit control's own procedure, saved when ComboEditProc is put in front of it.
    WNDPROC editProc = nullptr;
    DWORD listBars = 0;  // the scroll bar styles given to the combo box
    int selAtDrop = -1;  // the selection when the list came down
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<ComboState>& g_combos = *new ControlStateTable<ComboState>();

// The low two bits hold the kind as a number, not as flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
// CBS_DROPDOWNLIST 3. Compare the whole value, since testing one bit would also match
// CBS_DROPDOWNLIST.
DWORD Kind(HWND hwnd) {
    return StyleOf(hwnd) & 0x03;
}
bool Simple(HWND hwnd) {
    return Kind(hwnd) == CBS_SIMPLE;
}
bool DropList(HWND hwnd) {
    return Kind(hwnd) == CBS_DROPDOWNLIST;
}

// Layout leaves this width free and Paint draws the arrow there, so both must take it from here.
int ButtonWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

RECT Client(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

// The window's DC is borrowed just to measure the font. The extra 6 pixels are the 3 above and 3
// below the edit part in Layout: a font 16 high gives a field of 22. If the metrics give no
// height, 16 is assumed.
int MeasureField(HWND hwnd, HFONT font) {
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
    int h = FontHeight(hdc);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return (h > 0 ? h : 16) + 6;
}

// An index the list rejects gives a negative length and so an empty string. LB_GETTEXT also writes
// a terminator, so for "Red" the buffer has 4 bytes and is cut back to 3 afterwards.
std::string ListText(const ComboState& s, int index) {
    LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len < 0) {
        return {};
    }
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

LRESULT ToList(ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s.list, msg, wParam, lParam);
}

// Returns -1 (LB_ERR) when no line is selected, which callers test with sel >= 0.
int CurSel(const ComboState& s) {
    return static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0));
}

// Puts the selected line's text into the edit part without raising
// CBN_EDITCHANGE, and selects it all, as Windows does.
void ShowSelection(HWND hwnd, ComboState& s) {
    int sel = CurSel(s);
    std::string text = sel >= 0 ? ListText(s, sel) : std::string();
    if (s.edit) {
        // The edit control sends EN_UPDATE and EN_CHANGE from inside SetWindowText, so the flag
        // has to be up around the call for PartNotify to ignore them.
        s.quiet = true;
        SetWindowText(s.edit, text.c_str());
        SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        s.quiet = false;
    }
    // A drop-down list has no edit part and paints the selected line itself, so the field must be
    // redrawn.
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Places the parts: the field across the top (less the arrow button) and,
// for a simple combo box, the list below it.
void Layout(HWND hwnd, ComboState& s) {
    // The SetWindowPos below sends WM_SIZE, which calls Layout again; the nested call must return
    // at once.
    if (s.laidOut) {
        return;
    }
    s.laidOut = true;
    s.fieldHeight = MeasureField(hwnd, s.font);
    RECT rc = Client(hwnd);
    int width = rc.right - rc.left;
    if (!Simple(hwnd)) {
        RECT wr{};
        GetWindowRect(hwnd, &wr);
        // The window is given with room for the dropped list but occupies just the field. Created
        // 100 high with a 22-pixel field, it shrinks to 22, while fullHeight keeps the 100 for
        // DropDown.
        if (wr.bottom - wr.top != s.fieldHeight) {
            SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, s.fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    int fieldWidth = Simple(hwnd) ? width : width - ButtonWidth();
    if (s.edit) {
        MoveWindow(s.edit, 3, 3, std::max(0, fieldWidth - 6), s.fieldHeight - 6, TRUE);
    }
    if (Simple(hwnd)) {
        // The list gets what the field leaves: with a full height of 100 and a field of 22 it
        // starts at 22 and is 78 high. The max keeps the height from going negative when the
        // control is shorter than its field.
        MoveWindow(s.list, 0, s.fieldHeight, width, std::max(0, s.fullHeight - s.fieldHeight),
                   TRUE);
    }
    s.laidOut = false;
}

// Hides the list and settles the selection. With chosen set, the highlighted line becomes the
// field's text; otherwise the line in selAtDrop is selected again. Does nothing when the list is
// already up, so callers need not check first.
void CloseUp(HWND hwnd, ComboState& s, bool chosen) {
    if (!s.dropped) {
        return;
    }
    // Cleared before the calls below, which can send messages that lead back here; a nested
    // CloseUp then returns at the test above.
    s.dropped = false;
    // Capture is released only if the list holds it, so that another window's capture is left
    // alone.
    if (GetCapture() == s.list) {
        ReleaseCapture();
    }
    ShowWindow(s.list, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Compared before the selection is put back, since afterwards the two would be equal. With
    // selAtDrop at -1, restoring means selecting no line.
    bool moved = CurSel(s) != s.selAtDrop;
    if (!chosen && moved) {
        // Closed without a choice: the selection goes back to what it was.
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s.selAtDrop), 0);
    }
    if (chosen) {
        ShowSelection(hwnd, s);
    }
    // The text and selection are settled before the parent hears of the closing, so a handler that
    // reads them gets the final values.
    Notify(hwnd, CBN_CLOSEUP);
    if (chosen && moved) {
        Notify(hwnd, CBN_SELCHANGE);
    }
}

// Sizes the popup list, shows it below the field and gives it the mouse capture, while the
// keyboard focus goes to the edit part or, without one, to the combo box. A simple combo box has
// nothing to drop.
void DropDown(HWND hwnd, ComboState& s) {
    if (s.dropped || Simple(hwnd)) {
        return;
    }
    // Sent before the items are counted, so that a parent that fills the list in its handler gets
    // a list of the right height. Changes it makes to the selection also count as the starting
    // point in selAtDrop.
    Notify(hwnd, CBN_DROPDOWN);
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    int itemHeight = static_cast<int>(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0));
    int count = static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0));
    // One row even when the list is empty, plus 2 pixels for the top and bottom border.
    int wanted = std::max(1, count) * itemHeight + 2;
    int height = std::min(std::max(s.fullHeight - s.fieldHeight, itemHeight + 2), wanted);
    s.dropped = true;
    s.selAtDrop = CurSel(s);
    MoveWindow(s.list, wr.left, wr.bottom, wr.right - wr.left, height, FALSE);
    SetWindowPos(s.list, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // With the capture, the list also sees button presses outside itself and can report them as
    // LBN_COMBOOUTSIDE.
    SetCapture(s.list);
    if (s.edit && GetFocus() != s.edit) {
        SetFocus(s.edit);
    }
    if (!s.edit && GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Moves the selection by the arrow keys in the closed field.
void StepSelection(HWND hwnd, ComboState& s, int delta) {
    int count = static_cast<int>(SendMessage(s.list, LB_GETCOUNT, 0, 0));
    if (count == 0) {
        return;
    }
    int sel = CurSel(s);
    int next = std::clamp(sel < 0 ? 0 : sel + delta, 0, count - 1);
    if (next == sel) {
        return;
    }
    // LB_SETCURSEL raises no LBN_SELCHANGE, so the text and the notification have to follow by
    // hand.
    SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    ShowSelection(hwnd, s);
    Notify(hwnd, CBN_SELCHANGE);
}

// Keys the combo box takes from its field: the arrows, F4, Alt+Down, and
// Enter or Esc while the list is down.
bool FieldKey(HWND hwnd, ComboState& s, UINT msg, WPARAM vk) {
    // With Alt held, the arrows arrive as WM_SYSKEYDOWN. Either one toggles the list, and closing
    // it this way accepts the highlighted line, as F4 does.
    if (msg == WM_SYSKEYDOWN && (vk == VK_DOWN || vk == VK_UP)) {
        if (s.dropped) {
            CloseUp(hwnd, s, true);
        } else {
            DropDown(hwnd, s);
        }
        return true;
    }
    if (msg != WM_KEYDOWN) {
        return false;
    }
    switch (vk) {
        case VK_F4:
            if (s.dropped) {
                CloseUp(hwnd, s, true);
            } else {
                DropDown(hwnd, s);
            }
            return true;
        case VK_UP:
        case VK_DOWN:
            StepSelection(hwnd, s, vk == VK_UP ? -1 : 1);
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            // While the list is up, the paging keys stay with the field; while it is down, the
            // list handles them itself.
            if (!s.dropped) {
                return false;
            }
            SendMessage(s.list, WM_KEYDOWN, vk, 0);
            return true;
        case VK_RETURN:
        case VK_ESCAPE:
            // With the list up, Enter and Esc are not taken. With it down, Enter accepts the line
            // and Esc drops the choice.
            if (!s.dropped) {
                return false;
            }
            CloseUp(hwnd, s, vk == VK_RETURN);
            return true;
        default:
            return false;
    }
}

// The edit part runs with this procedure in front of its own, so that the
// combo box sees the keys that belong to it.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    // This reference keeps the state alive if a notification sent while handling the key destroys
    // the combo box.
    std::shared_ptr<ComboState> s = g_combos.Find(combo);
    if (!s || !s->editProc) {
        return DefWindowProc(edit, msg, wParam, lParam);
    }
    WNDPROC base = s->editProc;
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && FieldKey(combo, *s, msg, wParam)) {
        return 0;
    }
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProc(base, edit, msg, wParam, lParam);
        // While the list is down the edit part asks for every key; otherwise a dialog would use
        // Enter for its default button and Esc to cancel, and FieldKey would not see them.
        return s->dropped ? code | DLGC_WANTALLKEYS : code;
    }
    return CallWindowProc(base, edit, msg, wParam, lParam);
}

// Pressed, the button loses its raised edge and the arrow moves one pixel right and down.
void PaintArrowButton(HDC hdc, RECT r, bool pressed) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillSolid(hdc, r, GetSysColor(COLOR_BTNFACE));
    FrameSolid(hdc, r, frame);
    RECT inner = Inflated(r, -1, -1);
    if (!pressed) {
        Edge3d(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0);
    int cy = (r.top + r.bottom) / 2 - 1 + (pressed ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        // Four rows of 7, 5, 3 and 1 pixels, each starting one pixel further right, form a
        // triangle that points down and is centred on cx.
        HLine(hdc, cx - 3 + i, cy + i, 7 - 2 * i, GetSysColor(COLOR_BTNTEXT));
    }
}

void Paint(HWND hwnd, ComboState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc = Client(hwnd);
    RECT field = rc;
    // A simple combo box is taller than its field; the part below belongs to the list, which
    // paints itself.
    field.bottom = static_cast<INT16>(std::min<int>(rc.bottom, s.fieldHeight));
    if (!Simple(hwnd)) {
        field.right = static_cast<INT16>(rc.right - ButtonWidth());
    }
    // The parent may choose the colours. A field without an edit part asks as a list box, since it
    // shows a line of the list.
    HBRUSH bg = ControlColors(hwnd, hdc, s.edit ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX);
    FillRect(hdc, &field, bg);
    FrameSolid(hdc, field, GetSysColor(COLOR_WINDOWFRAME));
    if (!s.edit) {
        // A drop-down list shows the selected line, highlighted while focused.
        RECT text = Inflated(field, -2, -2);
        int sel = CurSel(s);
        HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(s.font));
        SetBkMode(hdc, TRANSPARENT);
        if (s.focused && !s.dropped) {
            FillSolid(hdc, text, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        // Comes after the highlight so that grey wins for a disabled control.
        if (!IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        }
        if (sel >= 0) {
            std::string line = ListText(s, sel);
            RECT place = Inflated(text, -1, 0);
            // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
            // letter.
            DrawText(hdc, line.c_str(), -1, &place,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (s.focused) {
            FocusDots(hdc, text, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        SelectObject(hdc, oldFont);
    }
    if (!Simple(hwnd)) {
        RECT button{static_cast<INT16>(rc.right - ButtonWidth()), rc.top, rc.right, field.bottom};
        PaintArrowButton(hdc, button, s.dropped);
    }
    EndPaint(hwnd, &ps);
}

// While the list is down, the first line that starts with the typed text is
// highlighted, so that Enter takes it; the selection is not announced.
void FollowTyping(ComboState& s) {
    if (!s.dropped || !s.edit) {
        return;
    }
    int len = GetWindowTextLength(s.edit);
    // An empty field is a prefix of every line and would jump to the first one, so the selection
    // is left as it is.
    if (len <= 0) {
        return;
    }
    std::string typed(static_cast<size_t>(len) + 1, '\0');
    GetWindowText(s.edit, typed.data(), len + 1);
    typed.resize(static_cast<size_t>(len));
    LRESULT found =
        ToList(s, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
    // When no line matches, the previous highlight stays.
    if (found >= 0) {
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
}

// WM_COMMAND from the parts: the edit field's and the list's notifications
// become the combo box's own.
void PartNotify(HWND hwnd, ComboState& s, HWND part, WORD code) {
    // A drop-down list has edit at 0, so the handle is also checked for being set; otherwise a
    // command with no window would match it.
    if (part == s.edit && s.edit) {
        switch (code) {
            case EN_CHANGE:
                if (!s.quiet) {
                    // The highlight follows first, so a CBN_EDITCHANGE handler that asks for the
                    // selection gets the line for the new text.
                    FollowTyping(s);
                    Notify(hwnd, CBN_EDITCHANGE);
                }
                break;
            case EN_UPDATE:
                if (!s.quiet) {
                    Notify(hwnd, CBN_EDITUPDATE);
                }
                break;
            case EN_SETFOCUS:
                if (!s.focused) {
                    s.focused = true;
                    Notify(hwnd, CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS: {
                // Leaving the field counts as closing without a choice, and CBN_CLOSEUP reaches
                // the parent before CBN_KILLFOCUS.
                CloseUp(hwnd, s, false);
                s.focused = false;
                Notify(hwnd, CBN_KILLFOCUS);
                break;
            }
            default:
                break;
        }
        return;
    }
    if (part != s.list) {
        return;
    }
    switch (code) {
        case LBN_SELCHANGE:
            s.selAtDrop = CurSel(s);  // announced here, not again on closing
            ShowSelection(hwnd, s);
            Notify(hwnd, CBN_SELCHANGE);
            break;
        case LBN_DBLCLK:
            Notify(hwnd, CBN_DBLCLK);
            break;
        case LBN_COMBOCHOSEN:
            CloseUp(hwnd, s, true);
            break;
        case LBN_COMBOOUTSIDE:
            CloseUp(hwnd, s, false);
            break;
        default:
            break;
    }
}

// Turns the CB_ messages into the list's LB_ ones and hands back its results, error codes
// included. Those that change the selection also refresh the field, but send no CBN_SELCHANGE,
// because the program made the change itself.
LRESULT ComboMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CB_ADDSTRING:
            return ToList(s, LB_ADDSTRING, 0, lParam);
        case CB_INSERTSTRING:
            return ToList(s, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING:
            return ToList(s, LB_DELETESTRING, wParam, 0);
        case CB_GETCOUNT:
            return ToList(s, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL:
            return ToList(s, LB_GETCURSEL, 0, 0);
        case CB_GETLBTEXT:
            return ToList(s, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return ToList(s, LB_GETTEXTLEN, wParam, 0);
        case CB_GETITEMDATA:
            return ToList(s, LB_GETITEMDATA, wParam, 0);
        case CB_SETITEMDATA:
            return ToList(s, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING:
            return ToList(s, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT:
            return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_GETITEMHEIGHT:
            return ToList(s, LB_GETITEMHEIGHT, 0, 0);
        case CB_RESETCONTENT:
            ToList(s, LB_RESETCONTENT, 0, 0);
            // With the lines gone there is no selection, so this empties the edit part too.
            ShowSelection(hwnd, s);
            return CB_OKAY;
        case CB_SETCURSEL: {
            LRESULT r = ToList(s, LB_SETCURSEL, wParam, 0);
            // Reads the selection back from the list instead of trusting wParam: -1 clears the
            // field, and the list's own result is still returned.
            ShowSelection(hwnd, s);
            return r;
        }
        case CB_SELECTSTRING: {
            LRESULT r = ToList(s, LB_SELECTSTRING, wParam, lParam);
            // Without a match the field keeps its text, even if it was typed by hand.
            if (r >= 0) {
                ShowSelection(hwnd, s);
            }
            return r;
        }
        case CB_LIMITTEXT:
            if (!s.edit) {
                return FALSE;
            }
            SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            return s.edit ? SendMessage(s.edit, EM_GETSEL, 0, 0) : CB_ERR;
        case CB_SETEDITSEL:
            return s.edit ? SendMessage(s.edit, EM_SETSEL, 0, lParam) : CB_ERR;
        case CB_SHOWDROPDOWN:
            if (wParam) {
                DropDown(hwnd, s);
            } else {
                // Closing by message is not a choice, so an unannounced highlight is undone.
                CloseUp(hwnd, s, false);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s.dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* out = LParamPointer<RECT>(lParam);
            if (out == nullptr) {
                return CB_ERR;
            }
            GetWindowRect(hwnd, out);
            // Covers the field and the full room for the list, whether or not it is down: a top of
            // 40 and a full height of 100 give a bottom of 140, even if few lines would make the
            // list shorter.
            out->bottom = static_cast<INT16>(out->top + s.fullHeight);
            return CB_OKAY;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// An edit part answers for itself; otherwise the text is the selected line, cut to fit the buffer,
// or empty when no line is selected.
LRESULT GetText(ComboState& s, WPARAM size, LPARAM lParam) {
    char* out = LParamPointer<char>(lParam);
    if (s.edit) {
        return SendMessage(s.edit, WM_GETTEXT, size, lParam);
    }
    int sel = CurSel(s);
    return CopyToBuffer(sel >= 0 ? ListText(s, sel) : std::string(), out, size);
}

LRESULT GetTextLength(ComboState& s) {
    if (s.edit) {
        return SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0);
    }
    int sel = CurSel(s);
    return sel >= 0 ? ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) : 0;
}

void SetText(HWND hwnd, ComboState& s, LPARAM lParam) {
    const char* text = LParamPointer<const char>(lParam);
    if (s.edit) {
        // Text set by the program is not typing: no CBN_EDITCHANGE is sent, and FollowTyping
        // leaves the list alone.
        s.quiet = true;
        SetWindowText(s.edit, text ? text : "");
        s.quiet = false;
        return;
    }
    // A drop-down list can only show one of its lines.
    LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
    // Text that matches no line gives -1, which clears the selection.
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Create(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
    // Must be saved before Layout shrinks the window to its field, as the height for the list
    // cannot be read from the window afterwards.
    s.fullHeight = cs ? cs->cy : 0;
    HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
    DWORD style = StyleOf(hwnd);
    if (!DropList(hwnd)) {
        s.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10,
                              hwnd, static_cast<HMENU>(kComboEditId), inst, nullptr);
        if (s.edit) {
            // From here on the edit part's messages pass through ComboEditProc, which hands on
            // what it does not use to the procedure saved here.
            s.editProc = SubclassWindow(s.edit, ComboEditProc);
        }
    }
    // LBS_NOTIFY is needed for the list to report selections and double clicks, which PartNotify
    // relies on.
    DWORD listStyle = WS_BORDER | s.listBars | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0);
    if (Simple(hwnd)) {
        s.list =
            CreateWindow("LISTBOX", "", listStyle | WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 0,
                         0, 10, 10, hwnd, static_cast<HMENU>(kComboListId), inst, nullptr);
    } else {
        // A popup is not clipped to the small field, as a child window would be. It is created
        // without WS_VISIBLE and stays hidden until DropDown.
        s.list = CreateWindow("LISTBOX", "", listStyle | WS_POPUP | LBS_NOINTEGRALHEIGHT, 0, 0, 10,
                              10, hwnd, static_cast<HMENU>(kComboListId), inst, nullptr);
        SendMessage(s.list, LB_SETNOTIFYWINDOW, hwnd, 0);
    }
    // The parts were created 10 by 10; this gives them their real places and so must come last.
    Layout(hwnd, s);
}

void SetFont(HWND hwnd, ComboState& s, WPARAM font, LPARAM redraw) {
    s.font = font;
    if (s.edit) {
        SendMessage(s.edit, WM_SETFONT, font, redraw);
    }
    SendMessage(s.list, WM_SETFONT, font, redraw);
    // A new font changes the height of the field: going from 16 to 20 pixels makes it 26 instead
    // of 22.
    Layout(hwnd, s);
    if (LOWORD(redraw)) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Runs at WM_NCCREATE, before the window is laid out and before Create, which needs listBars for
// the list's style.
void InitComboBox(HWND hwnd, ComboState& s) {
    // The scroll bar styles of a combo box are its list's; the field itself
    // has none.
    DWORD style = StyleOf(hwnd);
    s.listBars = style & (WS_VSCROLL | WS_HSCROLL);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
}

LRESULT ComboBoxWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                              const std::shared_ptr<ComboState>& s) {
    switch (msg) {
        case WM_CREATE:
            Create(hwnd, *s, LParamPointer<const CREATESTRUCT>(lParam));
            // Returning -1 makes the creation of the window fail, since a combo box cannot work
            // without its list.
            return s->list ? 0 : -1;
        case WM_DESTROY:
            // The drop-down list is a popup, not a child: it goes with us.
            if (s->list && !Simple(hwnd)) {
                DestroyWindow(s->list);
            }
            s->list = 0;
            return 0;
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Nothing is erased, because Paint fills the field and the button itself; this avoids
            // flicker.
            return TRUE;
        case WM_SIZE:
            Layout(hwnd, *s);
            return 0;
        case WM_SETFONT:
            SetFont(hwnd, *s, wParam, lParam);
            return 0;
        case WM_GETFONT:
            return s->font;
        case WM_SETTEXT:
            DefWindowProc(hwnd, msg, wParam, lParam);
            SetText(hwnd, *s, lParam);
            return TRUE;
        case WM_GETTEXT:
            return GetText(*s, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return GetTextLength(*s);
        case WM_ENABLE:
            if (s->edit) {
                EnableWindow(s->edit, wParam != 0);
            }
            EnableWindow(s->list, wParam != 0);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            if (s->edit) {
                // The edit part then reports EN_SETFOCUS, and PartNotify sends CBN_SETFOCUS from
                // there.
                SetFocus(s->edit);
            } else if (!s->focused) {
                s->focused = true;
                InvalidateRect(hwnd, nullptr, FALSE);
                Notify(hwnd, CBN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            // With an edit part, this window loses the focus merely by passing it on; the real
            // loss arrives as EN_KILLFOCUS.
            if (s->edit) {
                return 0;
            }
            CloseUp(hwnd, *s, false);
            s->focused = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            Notify(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (FieldKey(hwnd, *s, msg, wParam)) {
                return 0;
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_CHAR:
            if (!s->edit) {
                int sel = CurSel(*s);
                char prefix[2] = {static_cast<char>(wParam), 0};
                // The search starts after the current line and wraps around, so repeating a letter
                // steps through its lines: with Apple, Avocado and Banana and Apple selected, A
                // goes to Avocado and then back to Apple.
                LRESULT found = ToList(*s, LB_FINDSTRING, static_cast<WPARAM>(sel),
                                       reinterpret_cast<LPARAM>(prefix));
                if (found >= 0 && found != sel) {
                    ToList(*s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                    ShowSelection(hwnd, *s);
                    Notify(hwnd, CBN_SELCHANGE);
                }
            }
            return 0;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click and has to toggle the list as
        // well.
        case WM_LBUTTONDBLCLK:
            if (s->dropped) {
                CloseUp(hwnd, *s, false);
            } else {
                DropDown(hwnd, *s);
            }
            return 0;
        case WM_COMMAND:
            // The low word of lParam is the part's window and the high word its code, as NotifyTo
            // packs them.
            PartNotify(hwnd, *s, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_CTLCOLOR:
            // The parts ask the combo box; it passes the question on.
            return SendMessage(GetParent(hwnd), WM_CTLCOLOR, wParam, lParam);
        default:
            return ComboMessage(hwnd, *s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_combos.Dispatch(hwnd, msg, wParam, lParam, ComboBoxWindowMessage, InitComboBox);
}

}  // namespace

void RegisterComboBoxClass() {
    // CS_DBLCLKS is what makes Windows send the WM_LBUTTONDBLCLK handled above.
    RegisterControlClass("COMBOBOX", ComboBoxProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
