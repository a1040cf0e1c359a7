// The EDIT control: single-line and multi-line text fields with a caret, a
// selection made with the mouse or Shift and the arrow keys, the editing keys,
// a length limit, and EN_CHANGE after every change of the text (typing,
// WM_SETTEXT and EM_REPLACESEL alike).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/draw3d.h"
#include "platform/user/controls/edit_buffer.h"
#include "platform/user/controls/edit_layout.h"

namespace controls {
namespace {

// Pixels kept free at the left and right of the text. Painting, hit testing, wrapping and
// scrolling all use it, so they agree on where a row starts.
constexpr int kMargin = 2;

// What one EDIT window remembers between messages. The style bits are not copied here, apart from
// wantV: Multi, ReadOnly and Secret read them from the window at each call, so a style changed
// later takes effect at once.
struct EditState {
    EditBuffer buf;
    HFONT font = 0;
    int xScroll = 0;    // pixels scrolled to the left
    int firstLine = 0;  // multi-line: top line shown
    bool focused = false;
    // True from the button press until its release, while the window holds the mouse capture;
    // mouse moves extend the selection during that time.
    bool tracking = false;
    bool wantV = false;  // created with WS_VSCROLL: a multi-line field's own bar
    bool modified = false;
    // The text before the last change, for EM_UNDO (one level, as in Windows:
    // undoing again restores the change).
    bool canUndo = false;
    // A full copy of the earlier text. undoAnchor and undoCaret are positions in this copy, not in
    // the current text, so the three are stored and restored together.
    std::string undoText;
    int undoAnchor = 0;
    int undoCaret = 0;
    char passwordChar = '*';
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<EditState>& g_edits = *new ControlStateTable<EditState>();

bool Multi(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

RECT Client(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

// What is shown for a text run: password characters hide it.
std::string Shown(HWND hwnd, const EditState& s, std::string_view run) {
    if ((StyleOf(hwnd) & ES_PASSWORD) && !Multi(hwnd)) {
        return std::string(run.size(), s.passwordChar);
    }
    return std::string(run);
}

// Borrows the window's DC with the control's font selected, for measuring outside WM_PAINT. The
// destructor puts the old font back before it releases the DC, and copying is forbidden because
// two copies would release the same DC twice.
struct FontDC {
    explicit FontDC(HWND w, HFONT font) : hwnd(w), hdc(GetDC(w)) {
        old = SelectObject(hdc, FontOrSystem(font));
    }
    ~FontDC() {
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HWND hwnd;
    HDC hdc;
    HGDIOBJ old;
};

// Width of text that starts a row: tabs stand every eight average characters
// from the row's start, as in Windows edit fields.
int RowWidth(HDC hdc, std::string_view run) {
    if (run.empty()) {
        return 0;
    }
    // The low word of the extent is the width, the high word the height. A run has to be measured
    // from the start of its row, because the width of a tab depends on what stands before it.
    return LOWORD(GetTabbedTextExtent(hdc, run.data(), static_cast<int>(run.size()), 0, nullptr));
}

int LineHeight(HWND hwnd, const EditState& s) {
    FontDC dc(hwnd, s.font);
    int h = FontHeight(dc.hdc);
    // The fallback of 16 keeps the divisions by this height in VisibleLines and PosAtPoint from
    // dividing by zero. Paint has the same fallback, so that clicks and drawing agree on the rows.
    return h > 0 ? h : 16;
}

// A multi-line field without automatic horizontal scrolling wraps its lines.
bool Wraps(HWND hwnd) {
    return Multi(hwnd) && !(StyleOf(hwnd) & ES_AUTOHSCROLL);
}

// The rows the field shows now.
std::vector<EditRow> Rows(HWND hwnd, const EditState& s) {
    // A single-line field is one row holding the whole text. Nothing is cached: a multi-line field
    // is laid out anew at each call, so the result fits the present text, font and size but goes
    // stale when one of them changes.
    if (!Multi(hwnd)) {
        return {EditRow{0, s.buf.Length()}};
    }
    RECT rc = Client(hwnd);
    // Width 0 stands for no wrapping, so a wrapping field narrower than its two margins still
    // passes 1.
    int width = Wraps(hwnd) ? std::max(1, rc.right - rc.left - 2 * kMargin) : 0;
    FontDC dc(hwnd, s.font);
    return LayoutRows(s.buf, width, [&](std::string_view run) { return RowWidth(dc.hdc, run); });
}

std::string_view RowText(const EditState& s, const EditRow& row) {
    // The view points into the buffer's own text, so it must be used before the text changes.
    return std::string_view(s.buf.Text())
        .substr(static_cast<size_t>(row.start), static_cast<size_t>(row.length));
}

int CaretRow(HWND hwnd, const EditState& s) {
    return RowOfPos(Rows(hwnd, s), s.buf.Caret());
}

// x (in pixels from the text start) of a position within its row.
int XOfPos(HWND hwnd, const EditState& s, int pos) {
    std::vector<EditRow> rows = Rows(hwnd, s);
    int start = rows[static_cast<size_t>(RowOfPos(rows, pos))].start;
    // Measures the characters actually drawn, so in a password field the caret lines up with the
    // password characters and not with the hidden text.
    std::string run = Shown(hwnd, s, std::string_view(s.buf.Text()).substr(start, pos - start));
    FontDC dc(hwnd, s.font);
    return RowWidth(dc.hdc, run);
}

// Offset of a single-line text for centred and right-aligned fields.
int AlignOffset(HWND hwnd, const EditState& s) {
    DWORD style = StyleOf(hwnd);
    // The two lowest style bits hold the alignment. With 100 pixels of room and a text 40 wide, a
    // centred field starts at 30 and a right-aligned one at 60; a text that fills or exceeds the
    // room starts at 0, leaving the rest to xScroll.
    if (Multi(hwnd) || (style & 3) == ES_LEFT) {
        return 0;
    }
    RECT rc = Client(hwnd);
    int room = rc.right - rc.left - 2 * kMargin;
    FontDC dc(hwnd, s.font);
    int w = RowWidth(dc.hdc, Shown(hwnd, s, s.buf.Text()));
    if (w >= room) {
        return 0;
    }
    return (style & 3) == ES_CENTER ? (room - w) / 2 : room - w;
}

// The position nearest to x on a row.
int PosAtX(HWND hwnd, const EditState& s, int row, int x) {
    std::vector<EditRow> rows = Rows(hwnd, s);
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return s.buf.Length();
    }
    int start = rows[static_cast<size_t>(row)].start;
    std::string_view text = RowText(s, rows[static_cast<size_t>(row)]);
    FontDC dc(hwnd, s.font);
    auto width = [&](size_t n) { return RowWidth(dc.hdc, Shown(hwnd, s, text.substr(0, n))); };
    // Prefix widths grow with their length: find the first prefix wider than
    // x, then take the nearer of its two ends.
    size_t lo = 0, hi = text.size();
    // With characters 8 pixels wide and x = 21, the search ends at lo = 2, since two characters
    // (16) fit and three (24) do not. The middle between them is 20, so 21 gives position 3, while
    // 19 would give 2. A negative x ends at the row's start.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (width(mid + 1) <= x) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    int best = static_cast<int>(lo);
    if (lo < text.size() && x >= (width(lo) + width(lo + 1)) / 2) {
        best = static_cast<int>(lo) + 1;
    }
    return start + best;
}

int VisibleLines(HWND hwnd, const EditState& s) {
    RECT rc = Client(hwnd);
    int n = (rc.bottom - rc.top) / LineHeight(hwnd, s);
    return n > 0 ? n : 1;
}

// Scrolls so that the caret can be seen.
void ShowCaretPos(HWND hwnd, EditState& s) {
    RECT rc = Client(hwnd);
    int width = rc.right - rc.left - 2 * kMargin;
    int x = XOfPos(hwnd, s, s.buf.Caret());
    // Scrolling goes a third of the width further than needed, so that the next few characters
    // don't scroll again. With width 90 and xScroll 0, a caret at x = 100 sets xScroll to 40 and
    // so stands at 60, with 30 pixels free on its right.
    if (x < s.xScroll) {
        s.xScroll = std::max(0, x - width / 3);
    }
    if (x > s.xScroll + width - 1) {
        s.xScroll = x - width + width / 3;
    }
    // Wrapped rows are laid out to fit the width, so any sideways scroll worked out above is
    // dropped.
    if (Wraps(hwnd)) {
        s.xScroll = 0;
    }
    if (Multi(hwnd)) {
        int line = CaretRow(hwnd, s);
        int visible = VisibleLines(hwnd, s);
        // Moves the view by the least that shows the caret's row: with 5 rows visible from row 0,
        // a caret on row 7 makes row 3 the first.
        if (line < s.firstLine) {
            s.firstLine = line;
        }
        if (line >= s.firstLine + visible) {
            s.firstLine = line - visible + 1;
        }
    }
}

int MaxFirstLine(HWND hwnd, const EditState& s) {
    return std::max(0, static_cast<int>(Rows(hwnd, s).size()) - VisibleLines(hwnd, s));
}

// The vertical scroll bar of a multi-line field follows the first row shown.
// It stays (disabled) while everything fits, where the window system would
// hide a bar with an empty range.
void UpdateScrollBar(HWND hwnd, const EditState& s) {
    if (!s.wantV || !Multi(hwnd)) {
        return;
    }
    int most = MaxFirstLine(hwnd, s);
    SetScrollRange(hwnd, SB_VERT, 0, std::max(1, most), FALSE);
    // firstLine can lie past the last scroll position after rows were deleted, as ShowCaretPos
    // moves it only when the caret is out of view; the bar then shows its end position.
    SetScrollPos(hwnd, SB_VERT, std::min(s.firstLine, most), TRUE);
    EnableScrollBar(hwnd, SB_VERT, most == 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
}

// For use after the caret or the text has changed: it brings the caret into view first, because
// the scroll bar and the repaint both depend on the resulting scroll position.
void Refresh(HWND hwnd, EditState& s) {
    ShowCaretPos(hwnd, s);
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// WM_VSCROLL from the field's own bar, and EM_LINESCROLL, move the rows
// shown without moving the caret.
void ScrollRows(HWND hwnd, EditState& s, int first) {
    // Callers may pass a row outside the range. With 20 rows and 5 visible the last first row is
    // 15, so a page down from 12 asks for 17 and gets 15. When nothing moves, there is no repaint
    // and no EN_VSCROLL.
    int clamped = std::clamp(first, 0, MaxFirstLine(hwnd, s));
    if (clamped == s.firstLine) {
        return;
    }
    s.firstLine = clamped;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, EN_VSCROLL);
}

void OnVScroll(HWND hwnd, EditState& s, WPARAM code, int thumb) {
    std::optional<int> to = ScrollTarget(static_cast<WORD>(code), s.firstLine, 1,
                                         VisibleLines(hwnd, s), thumb, MaxFirstLine(hwnd, s));
    if (to) {
        ScrollRows(hwnd, s, *to);
    }
}

// Every change of the text ends here, so that no path forgets EN_CHANGE.
void Changed(HWND hwnd, EditState& s) {
    // Set before the parent is told, so that a handler asking EM_GETMODIFY sees the change.
    // EN_UPDATE goes out before the repaint is requested and EN_CHANGE after it; both handlers may
    // send messages back to this control.
    s.modified = true;
    Notify(hwnd, EN_UPDATE);
    Refresh(hwnd, s);
    Notify(hwnd, EN_CHANGE);
}

// Draws part of a row at x; its tabs are placed from the row's start x0.
void DrawRun(HDC hdc, int x, int y, const std::string& run, int x0) {
    if (!run.empty()) {
        TabbedTextOut(hdc, x, y, run.data(), static_cast<int>(run.size()), 0, nullptr, x0);
    }
}

void PaintRow(HWND hwnd, HDC hdc, const EditState& s, const EditRow& row, int y, int h,
              COLORREF text) {
    int start = row.start;
    std::string_view content = RowText(s, row);
    int end = start + static_cast<int>(content.size());
    bool showSel = s.focused || (StyleOf(hwnd) & ES_NOHIDESEL);
    // Cuts the selection down to this row: for a row from 10 to 20 and a selection from 5 to 15, a
    // = 10 and b = 15. A selection on other rows gives a == b, and a hidden one puts both at the
    // end, so the whole row is drawn as "before".
    int a = showSel ? std::clamp(s.buf.Start(), start, end) : end;
    int b = showSel ? std::clamp(s.buf.End(), start, end) : end;
    int x0 = kMargin - s.xScroll + AlignOffset(hwnd, s);
    std::string before = Shown(hwnd, s, content.substr(0, a - start));
    std::string sel = Shown(hwnd, s, content.substr(a - start, b - a));
    std::string after = Shown(hwnd, s, content.substr(b - start));
    int xSel = x0 + RowWidth(hdc, before);
    // Measured as one run from the row's start and not as the sum of two widths, because a tab
    // inside the selection is as wide as its distance to the next tab stop.
    int xAfter = x0 + RowWidth(hdc, before + sel);
    SetTextColor(hdc, text);
    DrawRun(hdc, x0, y, before, x0);
    if (!sel.empty()) {
        RECT hl{static_cast<INT16>(xSel), static_cast<INT16>(y), static_cast<INT16>(xAfter),
                static_cast<INT16>(y + h)};
        // The highlight goes under the text, which Paint has set to be drawn with a transparent
        // background.
        FillSolid(hdc, hl, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawRun(hdc, xSel, y, sel, x0);
        SetTextColor(hdc, text);
    }
    DrawRun(hdc, xAfter, y, after, x0);
}

void Paint(HWND hwnd, EditState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc = Client(hwnd);
    // The parent may set colours in hdc while answering, so the text colour is read after this
    // call. The fill covers the whole client area because WM_ERASEBKGND leaves the background
    // alone.
    HBRUSH bg = ControlColors(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &rc, bg);
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(s.font));
    SetBkMode(hdc, TRANSPARENT);
    int h = FontHeight(hdc);
    if (h <= 0) {
        h = 16;
    }
    bool multi = Multi(hwnd);
    // A single line is centred vertically: a font 16 pixels high in a field of 24 starts at 4. A
    // font taller than the field starts at 0.
    int top = multi ? 0 : std::max(0, (rc.bottom - rc.top - h) / 2);
    std::vector<EditRow> rows = Rows(hwnd, s);
    int count = static_cast<int>(rows.size());
    for (int row = multi ? s.firstLine : 0, y = top; row < count && y < rc.bottom; ++row, y += h) {
        PaintRow(hwnd, hdc, s, rows[static_cast<size_t>(row)], y, h, text);
    }
    // The caret is a line drawn as part of the picture, not a system caret, so moving it takes a
    // repaint; Refresh asks for one.
    if (s.focused) {
        int line = RowOfPos(rows, s.buf.Caret());
        int x = kMargin - s.xScroll + AlignOffset(hwnd, s) + XOfPos(hwnd, s, s.buf.Caret());
        int y = top + (multi ? (line - s.firstLine) * h : 0);
        VLine(hdc, x, y, h, GetSysColor(COLOR_WINDOWTEXT));
    }
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

bool ReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

struct Snapshot {
    std::string text;
    int anchor, caret;
};

// Undo works in two steps: Take copies the state before an edit, and Keep stores that copy once
// the edit has succeeded. An edit that changes nothing thus leaves the earlier undo record in
// place.
Snapshot Take(const EditState& s) {
    return {s.buf.Text(), s.buf.Anchor(), s.buf.Caret()};
}

void Keep(EditState& s, Snapshot snap) {
    s.canUndo = true;
    s.undoText = std::move(snap.text);
    s.undoAnchor = snap.anchor;
    s.undoCaret = snap.caret;
}

bool DeleteBack(EditState& s) {
    Snapshot snap = Take(s);
    if (!s.buf.DeleteBackward()) {
        return false;
    }
    Keep(s, std::move(snap));
    return true;
}

bool DeleteAhead(EditState& s) {
    Snapshot snap = Take(s);
    if (!s.buf.DeleteForward()) {
        return false;
    }
    Keep(s, std::move(snap));
    return true;
}

// The clipboard of the edit fields: text cut or copied in one field can be
// pasted into another of this program.
std::string& Clipboard() {
    static auto* text = new std::string();  // lives as long as the windows
    return *text;
}

void InsertText(HWND hwnd, EditState& s, std::string text) {
    DWORD style = StyleOf(hwnd);
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values, which characters above 127 have where char is signed.
    for (char& c : text) {
        if (style & ES_UPPERCASE) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (style & ES_LOWERCASE) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    Snapshot snap = Take(s);
    // Typing, pasting and EM_REPLACESEL meet here. When the buffer refuses the text, the parent
    // gets EN_MAXTEXT and the undo record stays as it was. ES_READONLY is not looked at here:
    // OnChar and Paste test it before they call.
    if (!s.buf.ReplaceSelection(text)) {
        Notify(hwnd, EN_MAXTEXT);
        return;
    }
    Keep(s, std::move(snap));
    Changed(hwnd, s);
}

bool Secret(HWND hwnd) {
    return (StyleOf(hwnd) & ES_PASSWORD) != 0;
}

void Copy(HWND hwnd, const EditState& s) {
    if (s.buf.HasSelection() && !Secret(hwnd)) {
        Clipboard() = s.buf.Text().substr(s.buf.Start(), s.buf.End() - s.buf.Start());
    }
}

void Cut(HWND hwnd, EditState& s) {
    // The password test also has to stand here: Copy would quietly do nothing for such a field,
    // and the deletion below would then lose the text.
    if (ReadOnly(hwnd) || !s.buf.HasSelection() || Secret(hwnd)) {
        return;
    }
    Copy(hwnd, s);
    if (DeleteAhead(s)) {
        Changed(hwnd, s);
    }
}

void Paste(HWND hwnd, EditState& s) {
    if (ReadOnly(hwnd) || Clipboard().empty()) {
        return;
    }
    std::string text = Clipboard();
    // A single-line field takes the first line only.
    if (!Multi(hwnd)) {
        // "ab\r\ncd" becomes "ab"; a text without a line break is kept whole, as find_first_of
        // then returns npos.
        text = text.substr(0, text.find_first_of("\r\n"));
    }
    InsertText(hwnd, s, std::move(text));
}

void Undo(HWND hwnd, EditState& s) {
    if (!s.canUndo || ReadOnly(hwnd)) {
        return;
    }
    // The present state is taken before the old one is put back and then becomes the new undo
    // record, so a second undo restores the change. The text must be set before the selection,
    // whose positions belong to it.
    Snapshot now = Take(s);
    s.buf.SetText(s.undoText);
    s.buf.SetSelection(s.undoAnchor, s.undoCaret);
    Keep(s, std::move(now));
    Changed(hwnd, s);
}

void OnChar(HWND hwnd, EditState& s, char ch) {
    // Ctrl with a letter arrives as a control character: 3 for C, 22 for V, 24 for X and 26 for Z.
    if (ch == 3) {
        Copy(hwnd, s);  // copying is allowed from a read-only field
        return;
    }
    if (ReadOnly(hwnd)) {
        return;
    }
    switch (ch) {
        case '\b':
            if (DeleteBack(s)) {
                Changed(hwnd, s);
            }
            return;
        case 3:
            Copy(hwnd, s);
            return;  // Ctrl+C
        case 24:
            Cut(hwnd, s);
            return;  // Ctrl+X
        case 22:
            Paste(hwnd, s);
            return;  // Ctrl+V
        case 26:
            Undo(hwnd, s);
            return;  // Ctrl+Z
        default:
            break;
    }
    // Either character starts a new line, stored as the pair "\r\n". A single-line field drops it.
    if (ch == '\r' || ch == '\n') {
        if (Multi(hwnd)) {
            InsertText(hwnd, s, "\r\n");
        }
        return;
    }
    if (ch == '\t' && !Multi(hwnd)) {
        return;
    }
    // Compared as unsigned, since characters above 127 would be negative in a signed char and be
    // dropped as control codes.
    if (static_cast<unsigned char>(ch) < ' ' && ch != '\t') {
        return;
    }
    InsertText(hwnd, s, std::string(1, ch));
}

void MoveLine(HWND hwnd, EditState& s, int delta, bool extend) {
    // The caret goes to the position nearest its present x on the target row, with the row clamped
    // to the first or last. No column is remembered: after passing through a short row, the caret
    // goes on from where it landed there.
    int rows = static_cast<int>(Rows(hwnd, s).size());
    int line = std::clamp(CaretRow(hwnd, s) + delta, 0, rows - 1);
    s.buf.MoveCaret(PosAtX(hwnd, s, line, XOfPos(hwnd, s, s.buf.Caret())), extend);
}

// Where End puts the caret: after the row's last character, or, on a row
// that wraps into the next one, before its last character, so that the
// caret stays on the row (the position after it begins the next row).
int RowEnd(const std::vector<EditRow>& rows, const EditRow& row) {
    // The neighbour is found by address, so row must be an element of rows and not a copy. For a
    // row from 0 to 10, a next row starting at 10 means a wrap and gives 9; one starting at 12,
    // behind a line break, gives 10.
    int end = row.start + row.length;
    bool wraps = &row != &rows.back() && (&row + 1)->start == end;
    return wraps && row.length > 0 ? end - 1 : end;
}

LRESULT OnKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
    // GetKeyState returns a negative value while the key is down.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int caret = s.buf.Caret();
    std::vector<EditRow> rows = Rows(hwnd, s);
    // A reference into rows, which VK_END also hands to RowEnd, so the vector must stay unchanged
    // until the switch is done.
    const EditRow& row = rows[static_cast<size_t>(RowOfPos(rows, caret))];
    switch (vk) {
        case VK_LEFT:
            // Without Shift, an arrow key first collapses a selection to the end it points to and
            // moves no further.
            if (!shift && s.buf.HasSelection()) {
                s.buf.MoveCaret(s.buf.Start(), false);
            } else {
                // With Ctrl the caret steps back one position before the word start is looked up,
                // so that it does not stay put when it already stands at the start of a word.
                s.buf.MoveCaret(ctrl ? s.buf.WordStart(s.buf.Prev(caret)) : s.buf.Prev(caret),
                                shift);
            }
            break;
        case VK_RIGHT:
            if (!shift && s.buf.HasSelection()) {
                s.buf.MoveCaret(s.buf.End(), false);
            } else {
                s.buf.MoveCaret(ctrl ? s.buf.WordEnd(s.buf.Next(caret)) : s.buf.Next(caret), shift);
            }
            break;
        case VK_HOME:
            s.buf.MoveCaret(ctrl ? 0 : row.start, shift);
            break;
        case VK_END:
            s.buf.MoveCaret(ctrl ? s.buf.Length() : RowEnd(rows, row), shift);
            break;
        case VK_UP:
            if (!Multi(hwnd)) {
                return 0;
            }
            MoveLine(hwnd, s, -1, shift);
            break;
        case VK_DOWN:
            if (!Multi(hwnd)) {
                return 0;
            }
            MoveLine(hwnd, s, 1, shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (!Multi(hwnd)) {
                return 0;
            }
            MoveLine(hwnd, s, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(hwnd, s), shift);
            break;
        case VK_DELETE:
            if (shift) {
                Cut(hwnd, s);  // Shift+Del
                return 0;
            }
            if (ReadOnly(hwnd)) {
                return 0;
            }
            if (DeleteAhead(s)) {
                Changed(hwnd, s);
            }
            return 0;
        case VK_INSERT:
            if (ctrl) {
                Copy(hwnd, s);  // Ctrl+Ins
            }
            if (shift) {
                Paste(hwnd, s);  // Shift+Ins
            }
            return 0;
        default:
            return 0;
    }
    // Reached by the keys that move the caret. The editing keys return earlier, because Changed
    // has already refreshed the field.
    Refresh(hwnd, s);
    return 0;
}

int PosAtPoint(HWND hwnd, EditState& s, int x, int y) {
    int line = 0;
    if (Multi(hwnd)) {
        int h = LineHeight(hwnd, s);
        int rows = static_cast<int>(Rows(hwnd, s).size());
        // Integer division rounds towards zero, so -5 / 16 would give the top row; -1 is used for
        // any y above the field. Dragging there selects one row further up, and Refresh then
        // scrolls to it.
        line = std::clamp(s.firstLine + (y < 0 ? -1 : y / h), 0, rows - 1);
    }
    // Reverses the offsets that PaintRow adds, turning a window coordinate into one counted from
    // the start of the text. A change to either must be made in both.
    return PosAtX(hwnd, s, line, x - kMargin + s.xScroll - AlignOffset(hwnd, s));
}

void OnSetText(HWND hwnd, EditState& s, LPARAM lParam) {
    const char* text = LParamPointer<const char>(lParam);
    s.buf.SetText(text ? text : "");
    s.xScroll = 0;
    s.firstLine = 0;
    // The reason this path sends its own notifications: Changed would mark the field as modified.
    // The undo record is dropped too, so EM_UNDO cannot bring back the text from before
    // WM_SETTEXT.
    s.modified = false;
    s.canUndo = false;
    UpdateScrollBar(hwnd, s);
    Notify(hwnd, EN_UPDATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, EN_CHANGE);
}

LRESULT GetLine(HWND hwnd, const EditState& s, WPARAM line, LPARAM lParam) {
    char* out = LParamPointer<char>(lParam);
    if (out == nullptr) {
        return 0;
    }
    WORD size = 0;
    // Read before the copy below overwrites it; memcpy is used because a char buffer need not be
    // aligned for a WORD. With a size of 10, a row of 25 characters yields its first 10.
    std::memcpy(&size, out, sizeof size);  // the caller puts the buffer size first
    std::vector<EditRow> rows = Rows(hwnd, s);
    int index = static_cast<INT16>(line);
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return 0;
    }
    std::string_view text = RowText(s, rows[static_cast<size_t>(index)]);
    size_t n = std::min<size_t>(text.size(), size);
    std::memcpy(out, text.data(), n);  // not terminated, as documented for EM_GETLINE
    return static_cast<LRESULT>(n);
}

LRESULT SetSel(HWND hwnd, EditState& s, LPARAM lParam) {
    int start = static_cast<INT16>(LOWORD(lParam));
    int end = static_cast<INT16>(HIWORD(lParam));
    // The end is settled first because a negative start copies it. MAKELONG(0, -1) therefore
    // selects the whole text, while -1 as the start leaves just a caret at the end position.
    if (end < 0 || end > s.buf.Length()) {
        end = s.buf.Length();
    }
    if (start < 0) {
        start = end;  // -1 removes the selection
    }
    s.buf.SetSelection(start, end);
    Refresh(hwnd, s);
    return TRUE;
}

LRESULT EditMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETSEL:
            return static_cast<LRESULT>(MAKELONG(s.buf.Start(), s.buf.End()));
        case EM_SETSEL:
            return SetSel(hwnd, s, lParam);
        case EM_REPLACESEL: {
            const char* text = LParamPointer<const char>(lParam);
            InsertText(hwnd, s, text ? text : "");
            return 0;
        }
        case EM_LIMITTEXT:
            s.buf.SetLimit(wParam);
            return 0;
        case EM_GETMODIFY:
            return s.modified;
        case EM_SETMODIFY:
            s.modified = wParam != 0;
            return 0;
        // Lines are the rows shown: a wrapped line counts as several.
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(Rows(hwnd, s).size());
        case EM_LINEINDEX: {
            std::vector<EditRow> rows = Rows(hwnd, s);
            // Read as a signed 16-bit value, so 0xFFFF means -1 and asks for the caret's row. A
            // row past the last one returns -1.
            int line = static_cast<INT16>(wParam);
            if (line < 0) {
                line = RowOfPos(rows, s.buf.Caret());
            }
            return line < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(line)].start
                                                        : -1;
        }
        case EM_LINELENGTH: {
            std::vector<EditRow> rows = Rows(hwnd, s);
            int pos = static_cast<INT16>(wParam);
            return rows[static_cast<size_t>(RowOfPos(rows, pos < 0 ? s.buf.Caret() : pos))].length;
        }
        case EM_LINEFROMCHAR: {
            int pos = static_cast<INT16>(wParam);
            return RowOfPos(Rows(hwnd, s), pos < 0 ? s.buf.Start() : pos);
        }
        case EM_GETLINE:
            return GetLine(hwnd, s, wParam, lParam);
        case EM_LINESCROLL:  // lParam = MAKELONG(rows down, characters right)
            if (Multi(hwnd)) {
                ScrollRows(hwnd, s, s.firstLine + static_cast<INT16>(LOWORD(lParam)));
            }
            return TRUE;
        case EM_GETRECT: {
            auto* out = LParamPointer<RECT>(lParam);
            // The rectangle is the client area without the margins: a negative amount passed to
            // Inflated shrinks it, here by kMargin on the left and right.
            if (out != nullptr) {
                *out = Inflated(Client(hwnd), -kMargin, 0);
            }
            return 0;
        }
        case EM_GETFIRSTVISIBLELINE:
            return s.firstLine;
        case EM_SETREADONLY: {
            DWORD style = StyleOf(hwnd);
            // ReadOnly reads the style from the window, so changing this one bit is enough to lock
            // or unlock the field.
            SetWindowLong(hwnd, GWL_STYLE,
                          static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
            return TRUE;
        }
        case EM_SETPASSWORDCHAR:
            s.passwordChar = static_cast<char>(wParam);
            return 0;
        case EM_CANUNDO:
            return s.canUndo;
        case EM_UNDO:
            Undo(hwnd, s);
            return TRUE;
        case EM_EMPTYUNDOBUFFER:
            s.canUndo = false;
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT DialogCode(HWND hwnd, LPARAM lParam) {
    // Lets a dialog pass on characters and arrow keys, and tells it that the field understands
    // EM_SETSEL. lParam may carry the message in question; without one, the general answer is
    // returned.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* m = LParamPointer<const MSG>(lParam);
    // A multi-line field that makes new lines takes the Enter key from the dialog.
    if (m && Multi(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN) && m->message == WM_KEYDOWN &&
        m->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
    }
    if (m && Multi(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN) && m->message == WM_CHAR &&
        m->wParam == '\r') {
        code |= DLGC_WANTMESSAGE;
    }
    return code;
}

LRESULT EditWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                          const std::shared_ptr<EditState>& s) {
    switch (msg) {
        case WM_CREATE: {
            const auto* cs = LParamPointer<const CREATESTRUCT>(lParam);
            // The name may be an integer resource id in place of a pointer and must not be read as
            // text then. The text goes straight into the buffer, so creation sends no EN_CHANGE.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                s->buf.SetText(cs->lpszName);
            }
            s->wantV = (StyleOf(hwnd) & WS_VSCROLL) != 0;
            UpdateScrollBar(hwnd, *s);
            return 0;
        }
        case WM_VSCROLL:
            if (Multi(hwnd)) {
                OnVScroll(hwnd, *s, wParam, static_cast<INT16>(LOWORD(lParam)));
            }
            return 0;
        case WM_SIZE:
            // A new width can wrap the text differently, so the caret's row and the scroll range
            // are worked out again.
            Refresh(hwnd, *s);
            return 0;
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, since Paint fills the whole area itself; erasing
            // here as well would flicker.
            return TRUE;
        case WM_SETTEXT:
            DefWindowProc(hwnd, msg, wParam, lParam);
            OnSetText(hwnd, *s, lParam);
            return TRUE;
        case WM_GETTEXT:
            return CopyToBuffer(s->buf.Text(), LParamPointer<char>(lParam), wParam);
        case WM_GETTEXTLENGTH:
            return s->buf.Length();
        case WM_SETFONT:
            s->font = wParam;
            if (LOWORD(lParam)) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_GETFONT:
            return s->font;
        case WM_GETDLGCODE:
            return DialogCode(hwnd, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = msg == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, TRUE);
            Notify(hwnd, s->focused ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_CHAR:
            OnChar(hwnd, *s, static_cast<char>(wParam));
            return 0;
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *s, wParam);
        case WM_CLEAR:
            // The selection test matters: DeleteAhead also serves the Delete key, which works
            // without a selection, whereas WM_CLEAR may remove selected text alone.
            if (!ReadOnly(hwnd) && s->buf.HasSelection() && DeleteAhead(*s)) {
                Changed(hwnd, *s);
            }
            return 0;
        case WM_CUT:
            Cut(hwnd, *s);
            return 0;
        case WM_COPY:
            Copy(hwnd, *s);
            return 0;
        case WM_PASTE:
            Paste(hwnd, *s);
            return 0;
        case WM_UNDO:
            Undo(hwnd, *s);
            return TRUE;
        case WM_SYSKEYDOWN:
            if (wParam == VK_BACK) {  // Alt+Backspace
                Undo(hwnd, *s);
                return 0;
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN: {
            // The focus comes first, so that whatever the parent does on EN_SETFOCUS, such as
            // selecting the text, is over before the click places the caret.
            if (GetFocus() != hwnd) {
                SetFocus(hwnd);
            }
            int pos = PosAtPoint(hwnd, *s, static_cast<INT16>(LOWORD(lParam)),
                                 static_cast<INT16>(HIWORD(lParam)));
            s->buf.MoveCaret(pos, (wParam & MK_SHIFT) != 0);
            s->tracking = true;
            // With the capture, moves outside the field still arrive. Their coordinates can be
            // negative, which is why both halves of lParam are read as signed 16-bit values.
            SetCapture(hwnd);
            Refresh(hwnd, *s);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking) {
                s->buf.MoveCaret(PosAtPoint(hwnd, *s, static_cast<INT16>(LOWORD(lParam)),
                                            static_cast<INT16>(HIWORD(lParam))),
                                 true);
                Refresh(hwnd, *s);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                s->tracking = false;
                ReleaseCapture();
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            // Selects the word around the caret, which the first click of the pair has already
            // placed. Tracking is not started, so moving the mouse afterwards leaves the selection
            // as it is.
            int caret = s->buf.Caret();
            s->buf.SetSelection(s->buf.WordStart(caret), s->buf.WordEnd(caret));
            Refresh(hwnd, *s);
            return 0;
        }
        default:
            // Messages not handled above go on to EditMessage, and from there to DefWindowProc.
            return EditMessage(hwnd, *s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_edits.Dispatch(hwnd, msg, wParam, lParam, EditWindowMessage);
}

}  // namespace

void RegisterEditClass() {
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and a double click would not select a
    // word.
    RegisterControlClass("EDIT", EditProc, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace controls
