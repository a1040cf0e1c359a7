// Window geometry: rectangles, coordinate mapping, z-order with the topmost
// band, SetWindowPos and ShowWindow, system metrics.
#include <algorithm>
#include <vector>

#include "platform/user/internal.h"

namespace user {
namespace {

// Computes window and client rectangles, converts points between windows and the screen, finds the
// window at a point, and carries out moving, sizing, stacking, showing and hiding. SetWindowPos is
// the centre: MoveWindow, BringWindowToTop and ShowWindow work through it, and it updates the
// rectangle, client area and z-order before it repaints, activates and notifies. A window's rect
// is relative to its parent's client area, and its client rectangle to its own upper left corner.
// In a children list the front window comes first, with topmost windows leading the desktop's
// list.
constexpr int kCaption = 19;  // caption bar and the line under it
// FrameInsets reserves 16 pixels for a scroll bar, while GetSystemMetrics reports 17; a change
// here moves both.
constexpr int kScrollWidth = 16;

INT16 I16(int v) {
    return static_cast<INT16>(v);
}

void MoveInZOrder(Window* w, HWND after) {
    Window* p = Find(w->parent);
    if (!p) {
        return;
    }
    auto& list = p->children;
    // Taken out first, so that the positions searched below are those of the other windows and the
    // handle cannot appear twice.
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    bool topLevel = IsTopLevel(w);
    if (after == HWND_TOPMOST && topLevel) {
        w->exStyle |= WS_EX_TOPMOST;
    }
    if (after == HWND_NOTOPMOST && topLevel) {
        w->exStyle &= ~WS_EX_TOPMOST;
    }
    auto bandStart = list.begin();
    // An ordinary top-level window may not enter the topmost band: with T1, T2, A, B, raising B
    // gives T1, T2, B, A.
    if (topLevel && !(w->exStyle & WS_EX_TOPMOST)) {
        while (bandStart != list.end() && (Find(*bandStart)->exStyle & WS_EX_TOPMOST)) {
            ++bandStart;
        }
    }
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list.insert(bandStart, w->handle);
    } else if (after == HWND_BOTTOM) {
        auto pos = list.end();
        // For a topmost window the bottom is the end of its own band, not of the whole list.
        if (topLevel && (w->exStyle & WS_EX_TOPMOST)) {
            pos = list.begin();
            while (pos != list.end() && (Find(*pos)->exStyle & WS_EX_TOPMOST)) {
                ++pos;
            }
        }
        list.insert(pos, w->handle);
    } else {
        auto it = std::find(list.begin(), list.end(), after);
        // If the given window is not a sibling, w goes to the front of its band.
        list.insert(it == list.end() ? bandStart : it + 1, w->handle);
    }
}

// Owned windows stay above their owner: when it rises, they rise with it,
// keeping their order among themselves.
void KeepOwnedAbove(Window* owner) {
    const auto& list = Desktop()->children;
    auto at = std::find(list.begin(), list.end(), owner->handle);
    // Handles are collected first because MoveInZOrder rearranges the list being walked.
    std::vector<HWND> below;
    for (auto it = at; it != list.end(); ++it) {
        Window* o = Find(*it);
        if (o && o->owner == owner->handle) {
            below.push_back(*it);
        }
    }
    // Backwards, since each window is put in front of the last: owner O above X and Y becomes Y,
    // O, X and then X, Y, O.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        Window* o = Find(*it);
        if (!o) {
            continue;
        }
        MoveInZOrder(o, HWND_TOP);
        if (IsReallyVisible(o)) {
            o->ncDirty = true;
            InvalidateWindowArea(o, nullptr, true, true);
        }
        // The owned window may itself own others, which have to rise above it.
        KeepOwnedAbove(o);
    }
}

bool WindowContains(const Window* w, POINT screen) {
    RECT r = ScreenWindowRect(w);
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

HWND DeepestChildAt(Window* w, POINT screen) {
    RECT c = ScreenClientRect(w);
    // A point on the frame or scroll bars is outside the client area, so no child is asked.
    if (screen.x < c.left || screen.x >= c.right || screen.y < c.top || screen.y >= c.bottom) {
        return w->handle;
    }
    // Taken now because w may be destroyed by a handler during the loop.
    const HWND self = w->handle;
    // A copy: asking a child about the point runs its procedure.
    const std::vector<HWND> children = w->children;
    for (HWND h : children) {
        Window* cw = Find(h);
        if (!cw || !(cw->style & WS_VISIBLE) || !WindowContains(cw, screen)) {
            continue;
        }
        // A disabled child lets its parent have the point; WindowFromPoint in contrast returns a
        // disabled top-level window itself.
        if (cw->style & WS_DISABLED) {
            return self;
        }
        // A window that answers HTTRANSPARENT (a group panel behind the
        // controls it frames) lets the windows beneath it take the point.
        LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
        if (SendMessage(h, WM_NCHITTEST, 0, at) == HTTRANSPARENT) {
            continue;
        }
        if ((cw = Find(h)) == nullptr) {
            continue;
        }
        return DeepestChildAt(cw, screen);
    }
    return self;
}

void SendSizeAndMove(HWND hwnd, bool moved, bool sized) {
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    // The new client size travels in lParam, width low and height high. WM_SIZE comes before
    // WM_MOVE, and its handler may destroy the window, hence the second lookup.
    if (sized) {
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                               static_cast<WORD>(w->client.bottom - w->client.top)));
    }
    if (moved && (w = Find(hwnd))) {
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                               static_cast<WORD>(w->rect.top + w->client.top)));
    }
}

}  // namespace

// Gives the thickness of the non-client area on each side. Caption and thick frame give 4 at the
// sides and 4 + 19 = 23 on top; a caption alone has its border bit set and gives 1 and 20.
void FrameInsets(DWORD style, DWORD exStyle, RECT& in) {
    int frame = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; WS_DLGFRAME
    // alone means a dialog frame without a caption.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_THICKFRAME) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if (style & WS_BORDER) {
        frame = 1;
    }
    in = RECT{I16(frame), I16(frame + (caption ? kCaption : 0)), I16(frame), I16(frame)};
    if (style & WS_VSCROLL) {
        in.right = I16(in.right + kScrollWidth);
    }
    if (style & WS_HSCROLL) {
        in.bottom = I16(in.bottom + kScrollWidth);
    }
}

void RecomputeClient(Window* w) {
    if (w->handle == DesktopHandle() && w->handle) {
        return;
    }
    RECT in;
    FrameInsets(w->style, w->exStyle, in);
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    // Clamped so that a tiny window gets an empty client area and not a negative one: at height 15
    // with a top inset of 23, top and bottom both become 15.
    int left = std::min<int>(in.left, width);
    int top = std::min<int>(in.top, height);
    w->client = RECT{I16(left), I16(top), I16(std::max(left, width - in.right)),
                     I16(std::max(top, height - in.bottom))};
}

}  // namespace user

using namespace user;

void GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = Find(hwnd);
    if (!rect) {
        return;
    }
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    *rect =
        RECT{0, 0, I16(w->client.right - w->client.left), I16(w->client.bottom - w->client.top)};
}

void GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = Find(hwnd);
    if (!rect) {
        return;
    }
    *rect = w ? ScreenWindowRect(w) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = Find(hwnd);
    if (!w || !point) {
        return;
    }
    POINT o = ClientOriginOnScreen(w);
    point->x = I16(point->x + o.x);
    point->y = I16(point->y + o.y);
}

void ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = Find(hwnd);
    if (!w || !point) {
        return;
    }
    POINT o = ClientOriginOnScreen(w);
    point->x = I16(point->x - o.x);
    point->y = I16(point->y - o.y);
}

// Goes by way of screen coordinates; 0 on either side stands for the screen.
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    if (!points) {
        return;
    }
    for (UINT i = 0; i < count; ++i) {
        if (from) {
            ClientToScreen(from, &points[i]);
        }
        if (to) {
            ScreenToClient(to, &points[i]);
        }
    }
}

HWND WindowFromPoint(POINT point) {
    Window* desk = Desktop();
    // Front to back, so the first hit is the window in front at that point; with no hit the
    // desktop is the answer.
    for (HWND h : desk->children) {
        Window* w = Find(h);
        if (!w || !(w->style & WS_VISIBLE) || !WindowContains(w, point)) {
            continue;
        }
        if (w->style & WS_DISABLED) {
            return h;
        }
        return DeepestChildAt(w, point);
    }
    return desk->handle;
}

// Unlike WindowFromPoint this takes client coordinates, looks at direct children only, counts
// hidden and disabled ones and sends no messages.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = Find(parent);
    if (!p) {
        return 0;
    }
    RECT c{0, 0, I16(p->client.right - p->client.left), I16(p->client.bottom - p->client.top)};
    if (point.x < c.left || point.x >= c.right || point.y < c.top || point.y >= c.bottom) {
        return 0;
    }
    for (HWND h : p->children) {
        Window* w = Find(h);
        if (w && point.x >= w->rect.left && point.x < w->rect.right && point.y >= w->rect.top &&
            point.y < w->rect.bottom) {
            return h;
        }
    }
    return parent;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || hwnd == DesktopHandle()) {
        return FALSE;
    }
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // A handler may change the request in wp, so the code after this reads wp and not the
    // parameters.
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) {
        return FALSE;
    }
    // As on Windows 3.1, showing or hiding a window neither moves nor sizes it.
    if (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        wp.flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    // Recorded before anything changes, to repaint the area the window leaves.
    bool wasShown = IsReallyVisible(w);
    RECT oldScreen = ScreenWindowRect(w);
    RECT old = w->rect;
    if (!(wp.flags & SWP_NOMOVE)) {
        w->rect = RECT{I16(wp.x), I16(wp.y), I16(wp.x + (old.right - old.left)),
                       I16(wp.y + (old.bottom - old.top))};
    }
    if (!(wp.flags & SWP_NOSIZE)) {
        // A negative width or height counts as 0.
        w->rect.right = I16(w->rect.left + std::max(0, wp.cx));
        w->rect.bottom = I16(w->rect.top + std::max(0, wp.cy));
    }
    bool moved = w->rect.left != old.left || w->rect.top != old.top;
    bool sized = (w->rect.right - w->rect.left) != (old.right - old.left) ||
                 (w->rect.bottom - w->rect.top) != (old.bottom - old.top);
    // The client rectangle is relative to the window, so a mere move leaves it valid.
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        RecomputeClient(w);
    }
    if (!(wp.flags & SWP_NOZORDER)) {
        MoveInZOrder(w, wp.hwndInsertAfter);
        if (IsTopLevel(w) && !(wp.flags & SWP_NOOWNERZORDER)) {
            KeepOwnedAbove(w);
        }
    }
    if (wp.flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
    }
    if (wp.flags & SWP_HIDEWINDOW) {
        w->style &= ~WS_VISIBLE;
    }
    bool nowShown = IsReallyVisible(w);

    // Showing and hiding repaint even with SWP_NOREDRAW.
    if (!(wp.flags & SWP_NOREDRAW) || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
        bool changed = moved || sized || !(wp.flags & SWP_NOZORDER) ||
                       (wp.flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW));
        if (changed && wasShown) {
            ExposeScreenRect(oldScreen);
        }
        if (changed && nowShown) {
            w->ncDirty = true;
            InvalidateWindowArea(w, nullptr, true, true);
        }
    }
    if (wasShown && !nowShown) {
        if (GetActiveWindow() == hwnd) {
            ActivateSomeOtherWindow(hwnd);
        }
        HWND f = GetFocus();
        // For a top-level window the focus is left to the change of activation above.
        if (f && (f == hwnd || IsChild(hwnd, f)) && !IsTopLevel(w)) {
            SetFocus(0);
        }
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
    }
    if (!(wp.flags & SWP_NOACTIVATE) && nowShown && IsTopLevel(w) && !(w->style & WS_DISABLED)) {
        ActivateWindow(hwnd, false);
    }
    if (!Find(hwnd)) {
        return TRUE;
    }
    // Sent even when nothing changed, unlike the WM_SIZE and WM_MOVE that follow.
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    SendSizeAndMove(hwnd, moved, sized);
    return TRUE;
}

void BringWindowToTop(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, going by its own style bit and not its parents'.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = Find(hwnd);
    if (!w) {
        return FALSE;
    }
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    bool child = !IsTopLevel(w);
    switch (cmdShow) {
        case SW_HIDE:
            if (!was) {
                return FALSE;
            }
            SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPos(hwnd, 0, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
            return was;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
        case SW_SHOWMINNOACTIVE:
            flags |= SWP_NOACTIVATE;
            break;
        case SW_SHOWMAXIMIZED: {
            RECT s;
            GetClientRect(DesktopHandle(), &s);
            w->style |= WS_MAXIMIZE;
            flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
            if (!was) {
                SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
            }
            SetWindowPos(hwnd, 0, 0, 0, s.right, s.bottom, flags | SWP_SHOWWINDOW);
            return was;
        }
        default:
            break;
    }
    if (child) {
        // Only top-level windows are activated, so children are shown without it.
        flags |= SWP_NOACTIVATE;
    }
    if (!was) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    }
    if (!Find(hwnd)) {
        return was;
    }
    // An already visible window needs SetWindowPos only to be activated.
    if (!was || !(flags & SWP_NOACTIVATE)) {
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, flags | SWP_SHOWWINDOW);
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    return (w && IsReallyVisible(w)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Find(hwnd);
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        return;
    }
    RECT in;
    // Scroll bars are left out, so a caller whose window has them must allow for them.
    FrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, in);
    rect->left = I16(rect->left - in.left);
    rect->top = I16(rect->top - in.top - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
    rect->right = I16(rect->right + in.right);
    rect->bottom = I16(rect->bottom + in.bottom);
}

void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    AdjustWindowRectEx(rect, style, menu, 0);
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return Desktop()->rect.right;
        case SM_CYSCREEN:
            return Desktop()->rect.bottom;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return kScrollWidth + 1;
        case SM_CYCAPTION:
            return kCaption + 1;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXFRAME:
        case SM_CYFRAME:
            // FrameInsets takes its frame width from here, so another value changes the client
            // areas of framed windows.
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 18;
        case SM_CXFULLSCREEN:
            return Desktop()->rect.right;
        case SM_CYFULLSCREEN:
            // The screen height less the caption's 20 pixels: 480 gives 460.
            return Desktop()->rect.bottom - kCaption - 1;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_CXMIN:
            return 100;
        case SM_CYMIN:
            return 27;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
    }
}
