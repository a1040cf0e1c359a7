// The non-client area in the Windows 3.1 look: frames, the caption bar with
// its system menu box, and a window's own scroll bars; hit-testing and the
// mouse on them.
#include <algorithm>
#include <string>

#include "platform/user/internal.h"

namespace user {
namespace {

// Draws the frame, caption and scroll bars of a window and acts on mouse presses there. LayoutOf
// works out the rectangles from the window's styles, and drawing, hit-testing and clicks all use
// it, so what is seen and what is hit agree. NonClientHitTest names the part under a point, and
// NonClientButtonDown takes that code to a scroll bar click, the system menu or a caption drag.
// The two drags run message loops of their own under mouse capture and finish with RepostQuit, so
// a quit taken inside them still reaches the loop outside.
constexpr int kBox = 18;  // caption bar height and system menu box size

INT16 I16(int v) {
    return static_cast<INT16>(v);
}

// All rectangles count from the window's top left corner. A part the window lacks stays all zero:
// Empty then skips its drawing, and Inside matches no point in it.
struct Layout {
    RECT whole;    // window coordinates
    int frame;     // frame thickness
    RECT caption;  // empty when none
    RECT sysBox;   // empty when none
    RECT vscroll;
    RECT hscroll;
};

Layout LayoutOf(const Window* w) {
    Layout l{};
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    l.whole = RECT{0, 0, I16(width), I16(height)};
    RECT in;
    // The scroll bar styles are masked out so that the insets give the frame alone. The left inset
    // serves as the thickness of all four sides.
    FrameInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle, in);
    l.frame = in.left;
    // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME; a window with just one of
    // them has no caption, hence the full comparison.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        l.caption = RECT{I16(l.frame), I16(l.frame), I16(width - l.frame), I16(l.frame + kBox)};
        if (w->style & WS_SYSMENU) {
            l.sysBox =
                RECT{l.caption.left, l.caption.top, I16(l.caption.left + kBox), l.caption.bottom};
        }
    }
    const RECT& c = w->client;
    if (w->style & WS_VSCROLL) {
        l.vscroll = RECT{c.right, c.top, I16(c.right + 16), c.bottom};
    }
    if (w->style & WS_HSCROLL) {
        l.hscroll = RECT{c.left, c.bottom, c.right, I16(c.bottom + 16)};
    }
    return l;
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Fill(HDC dc, int l, int t, int r, int b, int color) {
    RECT rc{I16(l), I16(t), I16(r), I16(b)};
    // FillRect accepts a system colour index plus one in place of a brush; the one keeps colour
    // index 0 apart from a null brush.
    FillRect(dc, &rc, static_cast<HBRUSH>(color + 1));
}

void Frame(HDC dc, const RECT& r, int color) {
    FrameRect(dc, &r, static_cast<HBRUSH>(color + 1));
}

// A solid triangle pointing up (dir 0), down (1), left (2) or right (3).
void Arrow(HDC dc, const RECT& box, int dir, bool enabled) {
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    // Four strips, 1, 3, 5 and 7 pixels long, make the triangle, starting at its tip. For an up
    // arrow with its centre at (8, 8), the first covers x 8 in row 6 and the last x 5 to 11 in row
    // 9.
    for (int i = 0; i < 4; ++i) {
        switch (dir) {
            case 0:
                Fill(dc, cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i, color);
                break;
            case 1:
                Fill(dc, cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i, color);
                break;
            case 2:
                Fill(dc, cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1, color);
                break;
            default:
                Fill(dc, cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1, color);
                break;
        }
    }
}

void Button3D(HDC dc, const RECT& r) {
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    Frame(dc, r, COLOR_WINDOWFRAME);
    Fill(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 2, COLOR_BTNHIGHLIGHT);
    Fill(dc, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, COLOR_BTNHIGHLIGHT);
    // The shadow comes after the highlight and so wins the two corners they share, top right and
    // bottom left.
    Fill(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
    Fill(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
}

// Where the thumb of a scroll bar lies along its track (start, length).
void ThumbSpan(const ScrollInfo& s, int trackStart, int trackLen, int& start, int& len) {
    len = std::min(16, trackLen);
    int range = s.max - s.min;
    int room = trackLen - len;
    // The position is scaled to the space the thumb can move in. On a track from 16 with length 68
    // the thumb takes 16, which leaves 52; position 50 of 0 to 100 then starts at 16 + 26 = 42. An
    // empty range would divide by zero, so the thumb stays at the start.
    start = trackStart + (range > 0 ? (s.pos - s.min) * room / range : 0);
}

void DrawScrollBar(HDC dc, const RECT& r, const ScrollInfo& s, bool vertical, bool enabled) {
    if (Empty(r)) {
        return;
    }
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_SCROLLBAR);
    Frame(dc, r, COLOR_WINDOWFRAME);
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    // A bar shorter than 32 pixels splits its length between the two arrow boxes: 20 pixels give
    // boxes of 10.
    int box = std::min(16, len / 2);
    RECT a = r, b = r;
    if (vertical) {
        a.bottom = I16(r.top + box);
        b.top = I16(r.bottom - box);
    } else {
        a.right = I16(r.left + box);
        b.left = I16(r.right - box);
    }
    Button3D(dc, a);
    Button3D(dc, b);
    Arrow(dc, a, vertical ? 0 : 2, enabled);
    Arrow(dc, b, vertical ? 1 : 3, enabled);
    // The thumb needs a track longer than one box. With boxes of 16, a bar of 48 pixels shows only
    // its arrows, while one of 49 gets a thumb.
    if (!enabled || s.max <= s.min || len <= 3 * box) {
        return;
    }
    int start, tl;
    ThumbSpan(s, (vertical ? r.top : r.left) + box, len - 2 * box, start, tl);
    RECT t = r;
    if (vertical) {
        t.top = I16(start);
        t.bottom = I16(start + tl);
    } else {
        t.left = I16(start);
        t.right = I16(start + tl);
    }
    Button3D(dc, t);
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A title centred in its bar; one too long for it starts after the system
// menu box and is cut at the right with "...".
void DrawCaptionText(HDC dc, const std::string& title, RECT bar) {
    constexpr int kMargin = 2;
    int room = bar.right - bar.left - 2 * kMargin;
    if (TextWidth(dc, title) <= room) {
        DrawText(dc, title.c_str(), -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    std::string cut = title;
    // Each try is measured with the dots included, so the finished text fits the room; if no
    // character is left, the dots stand alone.
    do {
        cut.pop_back();
    } while (!cut.empty() && TextWidth(dc, cut + "...") > room);
    cut += "...";
    bar.left = I16(bar.left + kMargin);
    DrawText(dc, cut.c_str(), -1, &bar, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void DrawCaption(HDC dc, const Window* w, const Layout& l, bool active) {
    const RECT& c = l.caption;
    Fill(dc, c.left, c.top, c.right, c.bottom,
         active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, c.left, c.bottom, c.right, c.bottom + 1, COLOR_WINDOWFRAME);
    RECT text = c;
    if (!Empty(l.sysBox)) {
        const RECT& s = l.sysBox;
        Fill(dc, s.left, s.top, s.right, s.bottom, COLOR_BTNFACE);
        Fill(dc, s.right - 1, s.top, s.right, s.bottom, COLOR_WINDOWFRAME);
        int y = (s.top + s.bottom) / 2 - 1;
        Fill(dc, s.left + 3, y, s.right - 4, y + 3, COLOR_WINDOWFRAME);
        Fill(dc, s.left + 4, y + 1, s.right - 5, y + 2, COLOR_BTNHIGHLIGHT);
        Fill(dc, s.left + 4, y + 3, s.right - 3, y + 4, COLOR_BTNSHADOW);
        text.left = s.right;
    }
    // The font must be selected before DrawCaptionText, which measures the title with it. The old
    // one goes back in before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawCaptionText(dc, w->text, text);
    SelectObject(dc, oldFont);
}

void DrawFrame(HDC dc, const Window* w, const Layout& l, bool active) {
    if (l.frame <= 0) {
        return;
    }
    RECT r = l.whole;
    Frame(dc, r, COLOR_WINDOWFRAME);
    if (l.frame == 1) {
        return;
    }
    bool modal = (w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_CAPTION) == WS_DLGFRAME;
    int band = modal ? (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                     : (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    // The rings between the outer and the inner line take the band colour. A frame of 4 has one
    // line, two band rings and one line; a frame of 2 has just the two lines.
    for (int i = 1; i < l.frame - 1; ++i) {
        InflateRect(&r, -1, -1);
        Frame(dc, r, band);
    }
    InflateRect(&r, -1, -1);
    Frame(dc, r, COLOR_WINDOWFRAME);
}

void SendScroll(HWND hwnd, bool vertical, WPARAM code, int pos) {
    SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(static_cast<WORD>(pos), 0));
}

// Follows the mouse while the thumb is held, telling the window each new
// position (SB_THUMBTRACK); returns the position where it was let go.
int DragThumb(Window* w, const RECT& bar, const ScrollInfo& s, bool vertical, int grab) {
    HWND hwnd = w->handle;
    RECT wr = ScreenWindowRect(w);
    int len = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    int box = std::min(16, len / 2);
    int trackStart = (vertical ? wr.top + bar.top : wr.left + bar.left) + box;
    int start, thumb;
    ThumbSpan(s, 0, len - 2 * box, start, thumb);
    // At least 1, because the position is worked out by dividing by this room, and a thumb that
    // fills its track leaves none.
    int room = std::max(1, len - 2 * box - thumb);
    int pos = s.pos;
    SetCapture(hwnd);
    MSG msg{};
    // Ends the wait inside NextMessage when a handler takes the capture away, since no button
    // release may reach this loop after that.
    std::function<bool()> released = [hwnd] { return GetCapture() != hwnd; };
    while (GetCapture() == hwnd && NextMessage(msg, 0, true, true, &released)) {
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            DispatchMessage(&msg);
            continue;
        }
        int at = (vertical ? msg.pt.y : msg.pt.x) - trackStart - grab;
        // Clamping makes a pointer beyond either end give the minimum or maximum. With a room of
        // 52 and a range of 0 to 100, an offset of 26 gives 26 * 100 / 52 = 50. Subtracting grab
        // keeps the thumb under the point where it was seized.
        int next = s.min + std::clamp(at, 0, room) * (s.max - s.min) / room;
        // The final position is not sent as SB_THUMBTRACK; it is returned, and ScrollBarClick
        // sends it as SB_THUMBPOSITION.
        if (msg.message == WM_LBUTTONUP) {
            pos = next;
            break;
        }
        if (next != pos) {
            pos = next;
            SendScroll(hwnd, vertical, SB_THUMBTRACK, pos);
            if (!IsWindow(hwnd)) {
                return pos;
            }
        }
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    RepostQuit(msg);
    return pos;
}

void ScrollBarClick(Window* w, const RECT& r, const ScrollInfo& s, bool vertical, POINT p) {
    HWND hwnd = w->handle;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int box = std::min(16, len / 2);
    int at = vertical ? p.y - r.top : p.x - r.left;
    WPARAM code;
    int pos = s.pos;
    if (at < box) {
        code = SB_LINEUP;
    } else if (at >= len - box) {
        code = SB_LINEDOWN;
    } else {
        int start, tl;
        // The track here counts from the bar's own start, as at does. In a bar of 100 at its
        // minimum the thumb covers 16 to 31, so a press at 50 pages down and one at 20 starts a
        // drag.
        ThumbSpan(s, box, len - 2 * box, start, tl);
        if (at < start) {
            code = SB_PAGEUP;
        } else if (at >= start + tl) {
            code = SB_PAGEDOWN;
        } else {
            code = SB_THUMBPOSITION;
            pos = DragThumb(w, r, s, vertical, at - start);
        }
    }
    // The window may have been destroyed during the drag, and again by the scroll message below,
    // so its handle is tested before each send.
    if (!IsWindow(hwnd)) {
        return;
    }
    SendScroll(hwnd, vertical, code, pos);
    if (IsWindow(hwnd)) {
        SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
    }
}

// Moves a window by its caption while the left button stays down.
// The offsets come from the messages' screen points: client coordinates
// move with the window.
void DragByCaption(HWND hwnd, POINT start) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // SetWindowPos takes a child's position in its parent's client area, so the parent's origin is
    // subtracted below. GetParent can also name a mere owner; IsChild rules that out and the
    // origin stays at zero.
    POINT parentOrigin{0, 0};
    if (HWND parent = GetParent(hwnd); parent && IsChild(parent, hwnd)) {
        ClientToScreen(parent, &parentOrigin);
    }
    SetCapture(hwnd);
    MSG msg{};
    std::function<bool()> released = [hwnd] { return GetCapture() != hwnd; };
    while (GetCapture() == hwnd && NextMessage(msg, 0, true, true, &released)) {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // Each position is the original one plus the whole distance from the press, so
            // rounding or skipped moves never add up. A left edge at 100, pressed at 110 with the
            // pointer now at 135, goes to 125.
            SetWindowPos(hwnd, 0, r.left - parentOrigin.x + msg.pt.x - start.x,
                         r.top - parentOrigin.y + msg.pt.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (msg.message == WM_LBUTTONUP) {
                break;
            }
        } else {
            DispatchMessage(&msg);
        }
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    RepostQuit(msg);
}

}  // namespace

void DrawNonClient(Window* w) {
    Layout l = LayoutOf(w);
    bool hasNc = l.frame > 0 || !Empty(l.vscroll) || !Empty(l.hscroll);
    if (!hasNc) {
        return;
    }
    HWND hwnd = w->handle;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) {
        return;
    }
    bool active = GetActiveWindow() == hwnd;
    DrawFrame(dc, w, l, active);
    if (!Empty(l.caption)) {
        DrawCaption(dc, w, l, active);
    }
    bool enabled = !(w->style & WS_DISABLED);
    DrawScrollBar(dc, l.vscroll, w->vscroll, true, enabled && w->vscroll.disabled != 3);
    DrawScrollBar(dc, l.hscroll, w->hscroll, false, enabled && w->hscroll.disabled != 3);
    if (!Empty(l.vscroll) && !Empty(l.hscroll)) {
        // With both bars present, the square where they meet belongs to neither and is filled
        // here.
        Fill(dc, l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom, COLOR_BTNFACE);
    }
    ReleaseDC(hwnd, dc);
}

LRESULT NonClientHitTest(Window* w, POINT screen) {
    RECT wr = ScreenWindowRect(w);
    POINT p{I16(screen.x - wr.left), I16(screen.y - wr.top)};
    Layout l = LayoutOf(w);
    if (!Inside(l.whole, p)) {
        return HTNOWHERE;
    }
    if (Inside(w->client, p)) {
        return HTCLIENT;
    }
    // The system menu box lies inside the caption, so it has to be tested first. Whatever no test
    // claims, the corner between two scroll bars included, counts as border.
    if (Inside(l.sysBox, p)) {
        return HTSYSMENU;
    }
    if (Inside(l.caption, p)) {
        return HTCAPTION;
    }
    if (Inside(l.vscroll, p)) {
        return HTVSCROLL;
    }
    if (Inside(l.hscroll, p)) {
        return HTHSCROLL;
    }
    return HTBORDER;
}

void NonClientButtonDown(Window* w, WPARAM hit, POINT screen) {
    RECT wr = ScreenWindowRect(w);
    POINT p{I16(screen.x - wr.left), I16(screen.y - wr.top)};
    Layout l = LayoutOf(w);
    // The hit code is the one found when the press was queued, and the layout is worked out afresh
    // here. Each branch may run handlers that destroy the window, so w must not be used after
    // them.
    if (hit == HTVSCROLL && !(w->style & WS_DISABLED) && w->vscroll.disabled != 3) {
        ScrollBarClick(w, l.vscroll, w->vscroll, true, p);
    } else if (hit == HTHSCROLL && !(w->style & WS_DISABLED) && w->hscroll.disabled != 3) {
        ScrollBarClick(w, l.hscroll, w->hscroll, false, p);
    } else if (hit == HTSYSMENU) {
        TrackSystemMenu(w->handle);
    } else if (hit == HTCAPTION && IsTopLevel(w)) {
        DragByCaption(w->handle, screen);
    }
}

void NonClientDoubleClick(Window* w, WPARAM hit) {
    if (hit == HTSYSMENU) {
        SendMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

}  // namespace user
