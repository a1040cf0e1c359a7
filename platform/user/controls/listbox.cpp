// The LISTBOX control: a single-selection list of text lines with 32-bit item
// data, tab stops in dialog units, a horizontal extent, a top index, and the
// keyboard and mouse handling of Windows 3.1.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/draw3d.h"
#include "platform/user/controls/listbox_items.h"

namespace controls {
namespace {

// The state of one list box. In a multiple-selection list the selected index of items is the
// caret, and the marks tell which lines are selected; in a single-selection list that index is the
// selection itself. A non-zero notify also makes the list act as a drop-down: it takes neither
// focus nor capture, and its height is not fitted to whole lines.
struct ListBoxState {
    ListItems items;
    HFONT font = 0;
    int top = 0;
    int itemHeight = 0;     // 0 until measured from the font
    int xOffset = 0;        // horizontal scroll in pixels
    int hExtent = 0;        // LB_SETHORIZONTALEXTENT
    std::vector<int> tabs;  // in pixels, ascending; empty = every 32 units
    bool redraw = true;
    bool focused = false;
    bool tracking = false;  // mouse button held down in the list
    HWND notify = 0;        // receives the notifications (the parent unless set)
    int anchor = 0;         // where a Shift selection of several lines starts
    bool wantV = false;     // created with WS_VSCROLL / WS_HSCROLL: the window
    bool wantH = false;     // system hides a bar while its range is empty
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<ListBoxState>& g_lists = *new ControlStateTable<ListBoxState>();

int MeasureItemHeight(HWND hwnd, HFONT font) {
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
    int h = FontHeight(hdc);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    // The height is used as a divisor, and 0 stands for "not measured yet", so the result must be
    // positive.
    return h > 0 ? h : 16;
}

int ItemHeight(HWND hwnd, ListBoxState& s) {
    // WM_SETFONT puts the height back to 0 to force a new measurement. A height given by
    // LB_SETITEMHEIGHT therefore lasts until the next font change.
    if (s.itemHeight == 0) {
        s.itemHeight = MeasureItemHeight(hwnd, s.font);
    }
    return s.itemHeight;
}

RECT ClientRect(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

// Lines that fit entirely in the client area (at least one).
int VisibleLines(HWND hwnd, ListBoxState& s) {
    RECT rc = ClientRect(hwnd);
    // A client area 100 pixels high with 16-pixel lines gives 6; the 4 pixels left over do not
    // count.
    int n = (rc.bottom - rc.top) / ItemHeight(hwnd, s);
    return n > 0 ? n : 1;
}

int MaxTop(HWND hwnd, ListBoxState& s) {
    // The largest top index that still fills the view: 20 lines with 6 visible give 14, and a list
    // that fits entirely gives 0.
    return std::max(0, s.items.Count() - VisibleLines(hwnd, s));
}

void Redraw(HWND hwnd, ListBoxState& s) {
    // Nothing is invalidated while WM_SETREDRAW has drawing switched off; switching it on again
    // invalidates the whole window.
    if (s.redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void UpdateScrollBars(HWND hwnd, ListBoxState& s) {
    // Skipped updates are made up for when WM_SETREDRAW switches drawing on, so a long series of
    // additions does not move the bars each time.
    if (!s.redraw) {
        return;
    }
    if (s.wantV) {
        int maxTop = MaxTop(hwnd, s);
        // LBS_DISABLENOSCROLL keeps a bar with nothing to scroll, disabled,
        // where the window system would otherwise hide it.
        bool keep = (StyleOf(hwnd) & LBS_DISABLENOSCROLL) && maxTop == 0;
        // The range 0 to 1 is a placeholder: an empty range would hide the bar that has to stay in
        // view.
        SetScrollRange(hwnd, SB_VERT, 0, keep ? 1 : maxTop, FALSE);
        SetScrollPos(hwnd, SB_VERT, std::min(s.top, maxTop), TRUE);
        if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) {
            EnableScrollBar(hwnd, SB_VERT, keep ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
        }
    }
    if (s.wantH) {
        RECT rc = ClientRect(hwnd);
        // The range is what the extent has beyond the client width: an extent of 500 in a client
        // area 200 wide scrolls from 0 to 300.
        int maxX = std::max(0, s.hExtent - (rc.right - rc.left));
        SetScrollRange(hwnd, SB_HORZ, 0, maxX, FALSE);
        SetScrollPos(hwnd, SB_HORZ, std::min(s.xOffset, maxX), TRUE);
    }
}

void SetTop(HWND hwnd, ListBoxState& s, int top) {
    // Callers may pass a top index outside the range; it is brought to the nearest end here.
    top = std::clamp(top, 0, MaxTop(hwnd, s));
    if (top == s.top) {
        return;
    }
    s.top = top;
    Redraw(hwnd, s);
    UpdateScrollBars(hwnd, s);
}

void ScrollIntoView(HWND hwnd, ListBoxState& s, int index) {
    // An invalid index is ignored, so message handlers can pass on what the sender gave them.
    if (!s.items.Valid(index)) {
        return;
    }
    int visible = VisibleLines(hwnd, s);
    if (index < s.top) {
        SetTop(hwnd, s, index);
    } else if (index >= s.top + visible) {
        SetTop(hwnd, s, index - visible + 1);
    }
}

// Without LBS_NOINTEGRALHEIGHT a list box is shortened to a whole number
// of lines, so that no line shows cut off at the bottom.
void FitIntegralHeight(HWND hwnd, ListBoxState& s) {
    if ((StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) || s.notify) {
        return;
    }
    RECT rc = ClientRect(hwnd);
    int h = ItemHeight(hwnd, s);
    int extra = (rc.bottom - rc.top) % h;
    // A window lower than one line is left alone, because cutting off the remainder would leave no
    // client area at all.
    if (extra == 0 || rc.bottom - rc.top < h) {
        return;
    }
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // The remainder is measured in the client area but taken off the window height, which works
    // because the borders keep their size. A client height of 100 with 16-pixel lines loses 4
    // pixels.
    SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ContentChanged(HWND hwnd, ListBoxState& s) {
    // Set directly and not through SetTop, which returns early when the top index stays the same;
    // changed content needs drawing and new scroll ranges even then.
    s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
    Redraw(hwnd, s);
    UpdateScrollBars(hwnd, s);
}

void SendNotify(HWND hwnd, ListBoxState& s, WORD code) {
    // This check covers the ordinary notifications only. The LBN_COMBO codes in ButtonDown and
    // ButtonUp go straight to NotifyTo and do not depend on the style.
    if (!(StyleOf(hwnd) & LBS_NOTIFY)) {
        return;
    }
    NotifyTo(s.notify ? s.notify : GetParent(hwnd), hwnd, code);
}

bool Multi(HWND hwnd) {
    return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
bool Extended(HWND hwnd) {
    return (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0;
}

bool IsShown(HWND hwnd, const ListBoxState& s, int i) {
    // In a multiple-selection list i must be a valid index, since the line itself is looked up.
    // The caret line counts as selected only if it is marked.
    return Multi(hwnd) ? s.items.At(i).marked : i == s.items.Selected();
}

// A list box of several selected lines: the caret moves to index; with Shift
// (extended selection) the lines from the anchor to it are selected; with
// toggle the line changes its mark; otherwise (extended) it alone is
// selected. A plain multiple-selection list only moves the caret.
void MultiSelect(HWND hwnd, ListBoxState& s, int index, bool shift, bool toggle) {
    // index must be valid, because the branches below access the line without a check; the callers
    // test or clamp it first.
    ScrollIntoView(hwnd, s, index);
    s.items.Select(index);
    if (toggle) {
        s.items.At(index).marked = !s.items.At(index).marked;
        s.anchor = index;
    } else if (Extended(hwnd) && shift) {
        s.items.MarkAll(false);
        // The anchor stays where it was, so a later Shift move starts from the same line: from
        // anchor 2, going to 5 and then back to 3 leaves only the lines between 2 and 3 marked.
        s.items.MarkRange(s.anchor, index, true);
    } else if (Extended(hwnd)) {
        s.items.MarkAll(false);
        s.items.At(index).marked = true;
        s.anchor = index;
    }
    Redraw(hwnd, s);
    SendNotify(hwnd, s, LBN_SELCHANGE);
}

// Moves the selection by the user's hand: scrolls to it and tells the owner.
void UserSelect(HWND hwnd, ListBoxState& s, int index, bool toggle = false) {
    // An empty list has to leave here, since the upper bound of the clamp below would be -1.
    if (s.items.Count() == 0) {
        return;
    }
    // Lets keys and drags overshoot: moving down from the last line or up from the first one stays
    // there.
    index = std::clamp(index, 0, s.items.Count() - 1);
    if (Multi(hwnd)) {
        // The callers of this function do not pass the Shift state, so it is read from the
        // keyboard. ButtonDown calls MultiSelect directly with the flags of the mouse message.
        MultiSelect(hwnd, s, index, GetKeyState(VK_SHIFT) < 0, toggle);
        return;
    }
    // Done before the test for an unchanged selection, so choosing the current line again still
    // brings it into view, without a notification.
    ScrollIntoView(hwnd, s, index);
    if (index == s.items.Selected()) {
        return;
    }
    s.items.Select(index);
    Redraw(hwnd, s);
    SendNotify(hwnd, s, LBN_SELCHANGE);
}

int DialogUnitsToPixels(int du) {
    // A horizontal dialog unit is a quarter of the base width. Multiplying first keeps the
    // fraction: with a base width of 7, 3 units give 21 / 4 = 5 pixels, where dividing first would
    // give 3.
    return du * LOWORD(GetDialogBaseUnits()) / 4;
}

LRESULT SetTabStops(ListBoxState& s, WPARAM count, LPARAM lParam) {
    // Clearing first means that a count of 0 restores the default stops, as NextTab uses its own
    // grid when the vector is empty. The default also applies after a FALSE return.
    s.tabs.clear();
    const auto* stops = LParamPointer<const INT16>(lParam);
    if (count == 0 || stops == nullptr) {
        return TRUE;
    }
    if (count == 1) {
        int step = DialogUnitsToPixels(stops[0]);
        // A step of zero or less would keep the loop below from ending.
        if (step <= 0) {
            return FALSE;
        }
        // A single stop is repeated at equal distances: 16 units with a base width of 8 give a
        // step of 32 pixels and stops at 32, 64, 96 and so on, below 4096.
        for (int x = step; x < 4096; x += step) {
            s.tabs.push_back(x);
        }
        return TRUE;
    }
    // Several stops are stored in the order given. The sender must pass them ascending, because
    // NextTab takes the first one beyond x.
    for (WPARAM i = 0; i < count; ++i) {
        s.tabs.push_back(DialogUnitsToPixels(stops[i]));
    }
    return TRUE;
}

int NextTab(const ListBoxState& s, int x) {
    for (int t : s.tabs) {
        // Strictly greater, so a tab that begins exactly on a stop moves on to the next one.
        if (t > x) {
            return t;
        }
    }
    int step = DialogUnitsToPixels(32);
    if (step <= 0) {
        step = 32;
    }
    // Beyond the last stop, or with none set, the default grid applies: with a step of 64, x = 70
    // gives (70 / 64 + 1) * 64 = 128.
    return (x / step + 1) * step;
}

// Draws a line, honouring tab characters when the style asks for them.
void DrawLineText(HDC hdc, HWND hwnd, const ListBoxState& s, const std::string& text, int x0,
                  int y) {
    bool tabs = (StyleOf(hwnd) & LBS_USETABSTOPS) != 0;
    // x counts from the start of the line and x0 is added only for drawing, so scrolling sideways
    // does not shift the text against its tab stops.
    int x = 0;
    size_t start = 0;
    // start equals the size after a trailing tab or for an empty text; that round finds an empty
    // run, draws nothing and leaves the loop.
    while (start <= text.size()) {
        size_t end = tabs ? text.find('\t', start) : std::string::npos;
        std::string_view run(text.data() + start,
                             (end == std::string::npos ? text.size() : end) - start);
        if (!run.empty()) {
            TextOut(hdc, x0 + x, y, run.data(), static_cast<int>(run.size()));
        }
        if (end == std::string::npos) {
            break;
        }
        x = NextTab(s, x + TextWidth(hdc, run));
        start = end + 1;
    }
}

void Paint(HWND hwnd, ListBoxState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc = ClientRect(hwnd);
    HBRUSH bg = ControlColors(hwnd, hdc, CTLCOLOR_LISTBOX);
    FillRect(hdc, &rc, bg);
    // Kept because the loop sets a text colour for each line, while unselected lines and the dots
    // on the first line need the one ControlColors left in the DC.
    COLORREF textColor = GetTextColor(hdc);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(s.font));
    SetBkMode(hdc, TRANSPARENT);
    int h = ItemHeight(hwnd, s);
    bool enabled = IsWindowEnabled(hwnd);
    // Runs until y reaches the bottom edge, so a last line that is only partly visible is drawn
    // too.
    for (int i = s.top, y = 0; i < s.items.Count() && y < rc.bottom; ++i, y += h) {
        RECT line{rc.left, static_cast<INT16>(y), rc.right, static_cast<INT16>(y + h)};
        bool selected = IsShown(hwnd, s, i);
        if (selected) {
            FillSolid(hdc, line, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(hdc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                          : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : textColor);
        DrawLineText(hdc, hwnd, s, s.items.At(i).text, 2 - s.xOffset, y);
        // In a multiple-selection list this is the caret line, which may be unmarked; the dots
        // then use the window text colour to stand out from the background.
        if (i == s.items.Selected() && s.focused) {
            FocusDots(hdc, line, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
    }
    // With no line selected the dots go around the first line, so that the focus can still be
    // seen.
    if (s.focused && s.items.Selected() < 0 && s.items.Count() > 0 && s.top == 0) {
        RECT first{rc.left, 0, rc.right, static_cast<INT16>(h)};
        FocusDots(hdc, first, textColor);
    }
    // The font must be out of the DC before EndPaint gives the DC back.
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

int IndexAt(HWND hwnd, ListBoxState& s, int y) {
    // Division rounds towards zero, so without the test a y of -3 would hit the top line. With top
    // 5 and 16-pixel lines, y = 40 gives 7 and y = -3 gives 4. The result may lie past the last
    // line, so callers have to check it.
    int row = y >= 0 ? y / ItemHeight(hwnd, s) : -1;
    return s.top + row;
}

void MouseSelect(HWND hwnd, ListBoxState& s, int y) {
    RECT rc = ClientRect(hwnd);
    if (y < rc.top) {
        UserSelect(hwnd, s, s.top - 1);
    } else if (y >= rc.bottom) {
        UserSelect(hwnd, s, s.top + VisibleLines(hwnd, s));
    } else {
        int index = IndexAt(hwnd, s, y);
        if (s.items.Valid(index)) {
            UserSelect(hwnd, s, index);
        }
    }
}

bool InClient(HWND hwnd, LPARAM lParam) {
    RECT rc = ClientRect(hwnd);
    // The coordinates are signed: with the mouse captured, the pointer can be left of or above the
    // client area.
    POINT pt{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    return PtInRect(&rc, pt);
}

// A combo box's drop-down list holds the capture while it is open: a press
// outside it closes it, and letting go on a line chooses that line. Focus
// stays in the combo box.
LRESULT ButtonDown(HWND hwnd, ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    if (s.notify && !InClient(hwnd, lParam)) {
        NotifyTo(s.notify, hwnd, LBN_COMBOOUTSIDE);
        return 0;
    }
    if (!s.notify && GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    if (!s.notify) {
        SetCapture(hwnd);
    }
    // Set before the line is looked up, so that ButtonUp releases the capture even if the press
    // hit no line.
    s.tracking = true;
    if (Multi(hwnd)) {
        int index = IndexAt(hwnd, s, static_cast<INT16>(HIWORD(lParam)));
        if (!s.items.Valid(index)) {
            return 0;
        }
        // In a plain multiple-selection list each click on a line flips its mark; an extended one
        // needs Ctrl for that.
        bool toggle = !Extended(hwnd) || (wParam & MK_CONTROL);
        MultiSelect(hwnd, s, index, (wParam & MK_SHIFT) != 0, toggle);
        return 0;
    }
    MouseSelect(hwnd, s, static_cast<INT16>(HIWORD(lParam)));
    return 0;
}

// Dragging with the button down selects the lines passed over (a range in
// an extended selection; a plain multiple selection ignores it).
void MouseDrag(HWND hwnd, ListBoxState& s, LPARAM lParam) {
    if (!s.tracking) {
        return;
    }
    int y = static_cast<INT16>(HIWORD(lParam));
    if (!Multi(hwnd)) {
        MouseSelect(hwnd, s, y);
        return;
    }
    int index = std::clamp(IndexAt(hwnd, s, y), 0, s.items.Count() - 1);
    // Comparing with the caret avoids a new notification for each small movement within one line.
    // Passing shift as true extends the range from the anchor that the press has set.
    if (Extended(hwnd) && s.items.Valid(index) && index != s.items.Selected()) {
        MultiSelect(hwnd, s, index, true, false);
    }
}

LRESULT ButtonUp(HWND hwnd, ListBoxState& s) {
    // A release whose press did not begin in this list is ignored, so it neither chooses a line
    // nor releases a capture held by another window.
    if (!s.tracking) {
        return 0;
    }
    // Cleared before the owner is told, so that messages arriving during the notification find the
    // drag finished.
    s.tracking = false;
    if (s.notify) {
        NotifyTo(s.notify, hwnd, LBN_COMBOCHOSEN);
    } else {
        ReleaseCapture();
    }
    return 0;
}

LRESULT KeyDown(HWND hwnd, ListBoxState& s, WPARAM vk) {
    int page = VisibleLines(hwnd, s);
    int cur = s.items.Selected();
    switch (vk) {
        case VK_UP:
            UserSelect(hwnd, s, cur < 0 ? 0 : cur - 1);
            break;
        case VK_DOWN:
            UserSelect(hwnd, s, cur < 0 ? 0 : cur + 1);
            break;
        case VK_PRIOR:
            UserSelect(hwnd, s, cur < 0 ? 0 : cur - (page - 1));
            break;
        case VK_NEXT:
            UserSelect(hwnd, s, cur < 0 ? 0 : cur + (page - 1));
            break;
        case VK_HOME:
            UserSelect(hwnd, s, 0);
            break;
        case VK_END:
            UserSelect(hwnd, s, s.items.Count() - 1);
            break;
        case VK_SPACE:
            if (Multi(hwnd) && s.items.Valid(cur)) {
                // The space bar flips the mark of the caret line, in extended lists too, and makes
                // it the new anchor.
                MultiSelect(hwnd, s, cur, false, true);
            }
            break;
        default:
            return 0;
    }
    return 0;
}

// Typing a character selects the next line that starts with it.
void CharSelect(HWND hwnd, ListBoxState& s, char ch) {
    // Enter, Tab, Escape and other control keys also arrive as WM_CHAR; they must not start a
    // search.
    if (static_cast<unsigned char>(ch) < ' ') {
        return;
    }
    int index = s.items.Find(s.items.Selected(), std::string(1, ch), false);
    if (index >= 0) {
        UserSelect(hwnd, s, index);
    }
}

void Scroll(HWND hwnd, ListBoxState& s, WORD code, int thumb) {
    std::optional<int> to =
        ScrollTarget(code, s.top, 1, VisibleLines(hwnd, s), thumb, MaxTop(hwnd, s));
    // An empty result means that the scroll code asks for no move.
    if (to) {
        SetTop(hwnd, s, *to);
    }
}

void HScroll(HWND hwnd, ListBoxState& s, WORD code, int thumb) {
    RECT rc = ClientRect(hwnd);
    int width = rc.right - rc.left;
    int maxX = std::max(0, s.hExtent - width);
    // One step is 8 pixels and a page is the width of the client area.
    std::optional<int> to = ScrollTarget(code, s.xOffset, 8, width, thumb, maxX);
    if (!to) {
        return;
    }
    int x = std::clamp(*to, 0, maxX);
    if (x == s.xOffset) {
        return;
    }
    s.xOffset = x;
    Redraw(hwnd, s);
    UpdateScrollBars(hwnd, s);
}

LRESULT AddString(HWND hwnd, ListBoxState& s, int index, LPARAM lParam, bool sortedAdd) {
    const char* text = LParamPointer<const char>(lParam);
    // A null pointer adds an empty line.
    std::string line = text ? text : "";
    // The sort order applies only to LB_ADDSTRING. LB_INSERTSTRING passes sortedAdd as false and
    // keeps the position it asked for, even in a sorted list.
    int at = sortedAdd && (StyleOf(hwnd) & LBS_SORT) ? s.items.InsertSorted(std::move(line))
                                                     : s.items.Insert(index, std::move(line));
    if (at < 0) {
        return LB_ERR;
    }
    ContentChanged(hwnd, s);
    return at;
}

// The messages of a list box of several selected lines.
LRESULT MultiMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Answered before the style test, so a single-selection list also replies, with its selected
    // line.
    if (msg == LB_GETCARETINDEX) {
        return s.items.Selected();
    }
    if (!Multi(hwnd)) {
        return LB_ERR;
    }
    switch (msg) {
        case LB_SETSEL: {
            // LB_SETSEL carries the index in lParam and the new state in wParam; index -1
            // addresses all the lines at once.
            int index = static_cast<INT16>(LOWORD(lParam));
            if (index == -1) {
                s.items.MarkAll(wParam != 0);
            } else if (s.items.Valid(index)) {
                s.items.At(index).marked = wParam != 0;
            } else {
                return LB_ERR;
            }
            Redraw(hwnd, s);
            return 0;
        }
        case LB_GETSELCOUNT:
            return s.items.MarkedCount();
        case LB_GETSELITEMS: {
            auto* out = LParamPointer<INT16>(lParam);
            if (out == nullptr) {
                return LB_ERR;
            }
            int n = 0;
            // wParam is the number of entries the sender's array can hold; marked lines beyond
            // that are left out.
            for (int i = 0; i < s.items.Count() && n < wParam; ++i) {
                if (s.items.At(i).marked) {
                    out[n++] = static_cast<INT16>(i);
                }
            }
            return n;
        }
        case LB_SELITEMRANGE:
            s.items.MarkRange(static_cast<INT16>(LOWORD(lParam)),
                              static_cast<INT16>(HIWORD(lParam)), wParam != 0);
            Redraw(hwnd, s);
            return 0;
        case LB_SETCARETINDEX: {
            int index = static_cast<INT16>(wParam);
            if (!s.items.Valid(index)) {
                return LB_ERR;
            }
            // Only the caret moves; the marks and the anchor stay as they are.
            s.items.Select(index);
            ScrollIntoView(hwnd, s, index);
            Redraw(hwnd, s);
            return 0;
        }
        default:
            return LB_ERR;
    }
}

// The list box messages proper (LB_*); everything else is in ListBoxWindowMessage.
LRESULT ListMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // An index of -1 can arrive as 65535 in an unsigned WPARAM; the cast makes it -1 again.
    int index = static_cast<INT16>(wParam);
    switch (msg) {
        case LB_ADDSTRING:
            return AddString(hwnd, s, -1, lParam, true);
        case LB_INSERTSTRING:
            return AddString(hwnd, s, index, lParam, false);
        case LB_DELETESTRING:
            if (!s.items.Erase(index)) {
                return LB_ERR;
            }
            ContentChanged(hwnd, s);
            return s.items.Count();
        case LB_RESETCONTENT:
            s.items.Clear();
            s.top = 0;
            ContentChanged(hwnd, s);
            return TRUE;
        case LB_GETCOUNT:
            return s.items.Count();
        case LB_GETCURSEL:
            return s.items.Selected();
        case LB_SETCURSEL:
            if (Multi(hwnd)) {
                return LB_ERR;
            }
            // Changes made by message send no LBN_SELCHANGE; that notification is kept for
            // keyboard and mouse.
            s.items.Select(index);
            ScrollIntoView(hwnd, s, index);
            Redraw(hwnd, s);
            return s.items.Valid(index) ? index : LB_ERR;
        case LB_GETSEL:
            return s.items.Valid(index) ? IsShown(hwnd, s, index) : LB_ERR;
        case LB_SETSEL:
        case LB_GETSELCOUNT:
        case LB_GETSELITEMS:
        case LB_SELITEMRANGE:
        case LB_SETCARETINDEX:
        case LB_GETCARETINDEX:
            return MultiMessage(hwnd, s, msg, wParam, lParam);
        case LB_GETTEXT: {
            if (!s.items.Valid(index) || lParam == 0) {
                return LB_ERR;
            }
            const std::string& text = s.items.At(index).text;
            // Copies the terminating null as well, which the returned length leaves out. The
            // sender's buffer must hold one byte more than LB_GETTEXTLEN reports.
            std::memcpy(LParamPointer<char>(lParam), text.c_str(), text.size() + 1);
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETTEXTLEN:
            return s.items.Valid(index) ? static_cast<LRESULT>(s.items.At(index).text.size())
                                        : LB_ERR;
        case LB_GETITEMDATA:
            return s.items.Valid(index) ? static_cast<LRESULT>(s.items.At(index).data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!s.items.Valid(index)) {
                return LB_ERR;
            }
            s.items.At(index).data = static_cast<DWORD>(lParam);
            return TRUE;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            const char* text = LParamPointer<const char>(lParam);
            int found = s.items.Find(index, text ? text : "", msg == LB_FINDSTRINGEXACT);
            if (found >= 0 && msg == LB_SELECTSTRING) {
                s.items.Select(found);
                ScrollIntoView(hwnd, s, found);
                Redraw(hwnd, s);
            }
            return found >= 0 ? found : LB_ERR;
        }
        case LB_SETTABSTOPS: {
            LRESULT ok = SetTabStops(s, wParam, lParam);
            Redraw(hwnd, s);
            return ok;
        }
        case LB_SETHORIZONTALEXTENT:
            s.hExtent = wParam;
            UpdateScrollBars(hwnd, s);
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return s.hExtent;
        case LB_GETITEMHEIGHT:
            return ItemHeight(hwnd, s);
        case LB_SETITEMHEIGHT:
            // Zero is refused because it would mean "not measured" and bring back the font's
            // height.
            if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) {
                return LB_ERR;
            }
            s.itemHeight = LOWORD(lParam);
            ContentChanged(hwnd, s);
            return 0;
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            // Index 0 is accepted in an empty list, where no index is valid, so going to the top
            // does not fail there.
            if (!s.items.Valid(index) && !(index == 0 && s.items.Count() == 0)) {
                return LB_ERR;
            }
            // The top index may end up smaller than asked: with 20 lines and 6 visible, index 18
            // gives 14, and the message still succeeds.
            SetTop(hwnd, s, index);
            return 0;
        case LB_GETITEMRECT: {
            auto* out = LParamPointer<RECT>(lParam);
            if (!s.items.Valid(index) || out == nullptr) {
                return LB_ERR;
            }
            RECT rc = ClientRect(hwnd);
            int h = ItemHeight(hwnd, s);
            *out = RECT{rc.left, static_cast<INT16>((index - s.top) * h), rc.right,
                        static_cast<INT16>((index - s.top + 1) * h)};
            return 0;
        }
        case LB_SETNOTIFYWINDOW:
            s.notify = wParam;
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void InitListBox(HWND hwnd, ListBoxState& s) {
    DWORD style = StyleOf(hwnd);
    s.wantV = (style & WS_VSCROLL) != 0;
    s.wantH = (style & WS_HSCROLL) != 0;
}

LRESULT ListBoxWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                             const std::shared_ptr<ListBoxState>& s) {
    switch (msg) {
        case WM_CREATE:
            // The height comes first, because the scroll range depends on how many lines fit.
            FitIntegralHeight(hwnd, *s);
            UpdateScrollBars(hwnd, *s);
            return 0;
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself, so erasing beforehand would only cause
            // flicker.
            return TRUE;
        case WM_SIZE:
            ContentChanged(hwnd, *s);
            return 0;
        case WM_SETFONT:
            s->font = wParam;
            // Must happen before FitIntegralHeight, which would otherwise work with the height of
            // the old font.
            s->itemHeight = 0;
            FitIntegralHeight(hwnd, *s);
            if (LOWORD(lParam)) {
                Redraw(hwnd, *s);
            }
            return 0;
        case WM_GETFONT:
            return s->font;
        case WM_SETREDRAW:
            s->redraw = wParam != 0;
            if (s->redraw) {
                // Catches up on the scroll bars and the drawing that were held back while redraw
                // was off.
                UpdateScrollBars(hwnd, *s);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Without these flags a dialog would use the arrow keys to move between its controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = msg == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, FALSE);
            SendNotify(hwnd, *s, s->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            return KeyDown(hwnd, *s, wParam);
        case WM_CHAR:
            CharSelect(hwnd, *s, static_cast<char>(wParam));
            return 0;
        case WM_MOUSEACTIVATE:
            // Clicking in a drop-down list must not activate it, since the focus stays in the
            // combo box.
            return s->notify ? MA_NOACTIVATE : MA_ACTIVATE;
        case WM_LBUTTONDOWN:
            return ButtonDown(hwnd, *s, wParam, lParam);
        case WM_MOUSEMOVE:
            MouseDrag(hwnd, *s, lParam);
            return 0;
        case WM_LBUTTONUP:
            return ButtonUp(hwnd, *s);
        // Comes in place of the second WM_LBUTTONDOWN, so no drag begins here. If the line was not
        // yet selected, the owner gets LBN_SELCHANGE before LBN_DBLCLK.
        case WM_LBUTTONDBLCLK: {
            int index = IndexAt(hwnd, *s, static_cast<INT16>(HIWORD(lParam)));
            if (s->items.Valid(index)) {
                UserSelect(hwnd, *s, index);
                SendNotify(hwnd, *s, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_VSCROLL:
            // The scroll code is in wParam and the thumb position in the low word of lParam, as in
            // 16-bit Windows.
            Scroll(hwnd, *s, wParam, static_cast<INT16>(LOWORD(lParam)));
            return 0;
        case WM_HSCROLL:
            HScroll(hwnd, *s, wParam, static_cast<INT16>(LOWORD(lParam)));
            return 0;
        default:
            return ListMessage(hwnd, *s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_lists.Dispatch(hwnd, msg, wParam, lParam, ListBoxWindowMessage, InitListBox);
}

}  // namespace

void RegisterListBoxClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to be sent at all; without it LBN_DBLCLK would
    // never go out.
    RegisterControlClass("LISTBOX", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace controls
