// Painting: visible regions, invalidation, WM_PAINT, BeginPaint/EndPaint and
// window device contexts on the screen surface.
#include <unordered_map>

#include "platform/display/display.h"
#include "platform/gdi/surface_dc.h"
#include "platform/user/internal.h"

namespace user {
namespace {

// Keeps track of what each window has to repaint and hands out device contexts for drawing on the
// screen surface. Invalidation adds client rectangles to a window's update region, marks its frame
// in ncDirty and sets paintMaybeDue. The message queue then asks NextWindowToPaint for a window,
// and UpdateWindow sends WM_PAINT directly; BeginPaint turns the update region into the DC's clip
// and empties it. MakeDC enters each DC in the table behind DCs(), and FinishDC uses that entry to
// report the changed screen area.
struct WindowDC {
    HWND hwnd;
    RECT screenBounds;
};

std::unordered_map<HDC, WindowDC>& DCs() {
    static auto* dcs = new std::unordered_map<HDC, WindowDC>();
    return *dcs;
}

RECT ScreenRect() {
    Surface& s = ScreenSurface();
    return RECT{0, 0, static_cast<INT16>(s.width), static_cast<INT16>(s.height)};
}

// WM_SETREDRAW-style suppression works down the tree: one ancestor with noRedraw set is enough to
// hold back painting.
bool RedrawSuppressed(const Window* w) {
    for (; w; w = Find(w->parent)) {
        if (w->noRedraw) {
            return true;
        }
    }
    return false;
}

HDC MakeDC(Window* w, const Region& clip, POINT origin) {
    HDC dc = CreateSurfaceDC(&ScreenSurface(), origin, clip);
    if (dc) {
        // The clip's bounds are kept because FinishDC needs them later, when the window may have
        // moved or gone.
        DCs()[dc] = WindowDC{w ? w->handle : HWND(0), Bounds(clip)};
    }
    return dc;
}

void FinishDC(HDC dc) {
    // A DC that is not in the table is ignored, so finishing the same one twice does nothing the
    // second time.
    auto it = DCs().find(dc);
    if (it == DCs().end()) {
        return;
    }
    if (!Empty(it->second.screenBounds)) {
        InvalidateScreen(it->second.screenBounds);
    }
    DCs().erase(it);
    DeleteSurfaceDC(dc);
}

HWND FindPaintable(Window* w, HWND filter, bool inFilter) {
    if (!(w->style & WS_VISIBLE)) {
        return 0;
    }
    inFilter = inFilter || !filter || w->handle == filter;
    if (inFilter && w->ncDirty && !RedrawSuppressed(w)) {
        // Cleared before the send, so a search started from inside the handler does not send
        // WM_NCPAINT again. The handler may destroy the window, so it is looked up anew by its
        // handle.
        w->ncDirty = false;
        HWND h = w->handle;
        SendMessage(h, WM_NCPAINT, 0, 0);
        if (!(w = Find(h))) {
            return 0;
        }
    }
    if (inFilter && !w->update.empty() && !RedrawSuppressed(w)) {
        return w->handle;
    }
    // Works on a copy, as WM_NCPAINT handlers deeper in the tree can add or remove children. A
    // parent is returned before its children, so it paints first.
    for (HWND c : std::vector<HWND>(w->children)) {
        Window* cw = Find(c);
        if (!cw) {
            continue;
        }
        if (HWND h = FindPaintable(cw, filter, inFilter)) {
            return h;
        }
    }
    return 0;
}

// False while no window needs painting (see NextWindowToPaint).
bool paintMaybeDue = true;

// Any window of the tree, shown or not, with a frame or an update region to
// paint: a hidden one paints when it is shown, without a new invalidation.
bool AnyPaintPending(const Window* w) {
    if (w->ncDirty || !w->update.empty()) {
        return true;
    }
    for (HWND c : w->children) {
        const Window* cw = Find(c);
        if (cw && AnyPaintPending(cw)) {
            return true;
        }
    }
    return false;
}

void InvalidateAllWindows(Window* w) {
    w->ncDirty = true;
    // Children are left out of this call because the loop below visits each of them itself, hidden
    // ones included.
    InvalidateWindowArea(w, nullptr, true, false);
    for (HWND c : w->children) {
        if (Window* cw = Find(c)) {
            InvalidateAllWindows(cw);
        }
    }
}

// A window that does not clip its children paints over them: every child
// under its update region paints again after it, even one that painted
// itself earlier (UpdateWindow) while the parent's paint was still due.
void RepaintChildrenAfter(Window* w) {
    // The copy is needed because InvalidateWindowArea adds to w->update while the loop runs over
    // its rectangles.
    const Region update = w->update;
    for (const RECT& u : update) {
        InvalidateWindowArea(w, &u, w->erasePending, true);
    }
}

}  // namespace

Region VisibleRegion(const Window* w, bool wholeWindow) {
    if (!IsReallyVisible(w) || RedrawSuppressed(w)) {
        return {};
    }
    Region region{
        IntersectOf(wholeWindow ? ScreenWindowRect(w) : ScreenClientRect(w), ScreenRect())};
    if (Empty(region[0])) {
        return {};
    }
    const Window* desk = Desktop();
    // Climbs from the window to the desktop. At each level the region is cut to the parent's
    // client area and loses the siblings in front, so a window covering the parent also covers the
    // child. A window at 0 to 100 behind one at 50 to 150 keeps 0 to 50.
    for (const Window* cur = w; cur && cur != desk; cur = Find(cur->parent)) {
        const Window* parent = Find(cur->parent);
        if (!parent) {
            break;
        }
        if (parent != desk) {
            region = Intersect(region, ScreenClientRect(parent));
        }
        if (parent == desk || (cur->style & WS_CLIPSIBLINGS)) {
            // Children are listed from front to back, so only those before this window can cover
            // it.
            for (HWND sib : parent->children) {
                if (sib == cur->handle) {
                    break;
                }
                const Window* s = Find(sib);
                if (s && (s->style & WS_VISIBLE)) {
                    region = Subtract(region, ScreenWindowRect(s));
                }
            }
        }
    }
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND c : w->children) {
            const Window* cw = Find(c);
            if (cw && (cw->style & WS_VISIBLE)) {
                region = Subtract(region, ScreenWindowRect(cw));
            }
        }
    }
    return region;
}

void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase, bool children) {
    RECT all{0, 0, static_cast<INT16>(w->client.right - w->client.left),
             static_cast<INT16>(w->client.bottom - w->client.top)};
    RECT r = clientRect ? IntersectOf(*clientRect, all) : all;
    if (Empty(r)) {
        return;
    }
    AddRect(w->update, r);
    NotePaintDue();
    if (erase) {
        w->erasePending = true;
    }
    if (!children) {
        return;
    }
    for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE)) {
            continue;
        }
        RECT inChild = r;
        // Child rectangles lie in the parent's client area, and cw->client lies in the child's
        // window coordinates, so it takes two shifts. An area from 0 to 50 over a child at 40 with
        // a one-pixel frame becomes -40 to 10, then -41 to 9 in its client area.
        OffsetRect(&inChild, -cw->rect.left, -cw->rect.top);
        RECT whole{0, 0, static_cast<INT16>(cw->rect.right - cw->rect.left),
                   static_cast<INT16>(cw->rect.bottom - cw->rect.top)};
        if (Empty(IntersectOf(inChild, whole))) {
            continue;
        }
        RECT clientPart = IntersectOf(inChild, cw->client);
        // A difference means the area reaches past the child's client area, so its frame may be
        // touched and is painted again.
        if (!EqualRect(&clientPart, &inChild)) {
            cw->ncDirty = true;
        }
        OffsetRect(&inChild, -cw->client.left, -cw->client.top);
        InvalidateWindowArea(cw, &inChild, erase, true);
    }
}

void ExposeScreenRect(const RECT& screenRect) {
    Window* desk = Desktop();
    // Only the desktop's own background is meant here; the loop below takes the top-level windows
    // with their children.
    InvalidateWindowArea(desk, &screenRect, true, false);
    for (HWND h : desk->children) {
        Window* w = Find(h);
        if (!w || !(w->style & WS_VISIBLE)) {
            continue;
        }
        RECT wr = ScreenWindowRect(w);
        if (Empty(IntersectOf(wr, screenRect))) {
            continue;
        }
        w->ncDirty = true;
        RECT r = screenRect;
        POINT o = ClientOriginOnScreen(w);
        OffsetRect(&r, -o.x, -o.y);
        InvalidateWindowArea(w, &r, true, true);
    }
}

void NotePaintDue() {
    paintMaybeDue = true;
}

// A program busy between messages asks thousands of times a second with
// nothing to paint: once no window at all (shown or hidden) needs painting,
// the walk of the windows waits until something is invalidated again.
HWND NextWindowToPaint(HWND filter) {
    if (!paintMaybeDue) {
        return 0;
    }
    Window* desk = Desktop();
    // The desktop lies under all other windows, so its background has to be painted before them.
    if (!filter && !desk->update.empty()) {
        return desk->handle;
    }
    for (HWND h : std::vector<HWND>(desk->children)) {
        Window* w = Find(h);
        if (!w) {
            continue;
        }
        if (HWND p = FindPaintable(w, filter, false)) {
            return p;
        }
    }
    // A filtered search may have passed over windows that are still due, so only an unfiltered one
    // may switch the walk off.
    if (!filter && !AnyPaintPending(desk)) {
        paintMaybeDue = false;
    }
    return 0;
}

}  // namespace user

using namespace user;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = Find(hwnd);
    if (!w || !ps) {
        return 0;
    }
    *ps = PAINTSTRUCT{};
    if (w->ncDirty && !RedrawSuppressed(w)) {
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = Find(hwnd))) {
            return 0;
        }
    }
    POINT origin = ClientOriginOnScreen(w);
    Region clip;
    Region visible = VisibleRegion(w, false);
    // The update region is in client coordinates and the visible region in screen coordinates, so
    // each rectangle is shifted before the two are intersected.
    for (const RECT& u : w->update) {
        RECT s = u;
        OffsetRect(&s, origin.x, origin.y);
        for (const RECT& piece : Intersect(visible, s)) {
            AddRect(clip, piece);
        }
    }
    ps->rcPaint = Bounds(w->update);
    bool erase = w->erasePending;
    if (!(w->style & WS_CLIPCHILDREN)) {
        // Has to come before the region is cleared, since the children's areas are taken from it.
        RepaintChildrenAfter(w);
    }
    // Cleared before WM_ERASEBKGND goes out, so anything its handler invalidates stays due for
    // another paint.
    w->update.clear();
    w->erasePending = false;
    HDC dc = MakeDC(w, clip, origin);
    ps->hdc = dc;
    ps->fErase = TRUE;
    if (erase && dc) {
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps) {
        FinishDC(ps->hdc);
    }
}

HDC GetDC(HWND hwnd) {
    EnsureInitialized();
    if (!hwnd) {
        // The DC for no window covers the whole screen and is not clipped by the windows on it.
        return MakeDC(nullptr, Region{ScreenRect()}, POINT{0, 0});
    }
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    return MakeDC(w, VisibleRegion(w, false), ClientOriginOnScreen(w));
}

HDC GetWindowDC(HWND hwnd) {
    EnsureInitialized();
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w) {
        return 0;
    }
    RECT r = ScreenWindowRect(w);
    // The origin is the window's corner, not its client area's, which lets DrawNonClient use its
    // layout coordinates unchanged.
    return MakeDC(w, VisibleRegion(w, true), POINT{r.left, r.top});
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (DCs().find(hdc) == DCs().end()) {
        return 0;
    }
    FinishDC(hdc);
    return 1;
}

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    EnsureInitialized();
    if (!hwnd) {
        InvalidateAllWindows(Desktop());
        return;
    }
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    InvalidateWindowArea(w, rect, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
}

void ValidateRect(HWND hwnd, LPCRECT rect) {
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    if (!rect) {
        w->update.clear();
        w->erasePending = false;
        return;
    }
    // A pending erase stays set while part of the region is left, because that part still needs
    // its background.
    w->update = Subtract(w->update, *rect);
    if (w->update.empty()) {
        w->erasePending = false;
    }
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = Find(hwnd);
    if (!w) {
        return FALSE;
    }
    RECT b = Bounds(w->update);
    if (rect) {
        *rect = b;
    }
    return Empty(b) ? FALSE : TRUE;
}

void UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !IsReallyVisible(w) || RedrawSuppressed(w)) {
        return;
    }
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = Find(hwnd))) {
            return;
        }
    }
    // Goes straight to the window procedure, ahead of all queued messages. The region is not
    // emptied here; that is left to BeginPaint or ValidateRect.
    if (!w->update.empty()) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
    }
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w) {
        return FALSE;
    }
    RECT box;
    // A rectangle takes precedence over a region, and a region counts only by its bounding box.
    if (!rect && region && GetRgnBox(region, &box) != 0) {
        rect = &box;
    }
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, children are included unless the
    // window clips them.
    bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        InvalidateWindowArea(w, rect, (flags & RDW_ERASE) != 0, children);
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(w->handle, rect);
    }
    if (flags & RDW_FRAME) {
        w->ncDirty = true;
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        HWND h = w->handle;
        UpdateWindow(h);
        if (children && (w = Find(h))) {
            for (HWND c : std::vector<HWND>(w->children)) {
                RedrawWindow(c, nullptr, 0, RDW_UPDATENOW);
            }
        }
    }
    return TRUE;
}

void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
    Window* w = Find(hwnd);
    if (!w) {
        return;
    }
    if (!scrollRect) {
        // With no scroll rectangle the whole client area scrolls, so the children move along,
        // keeping their size and stacking order.
        for (HWND c : w->children) {
            Window* cw = Find(c);
            if (!cw) {
                continue;
            }
            SetWindowPos(c, 0, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The contents are drawn again rather than moved: the result is the same.
    InvalidateWindowArea(w, clipRect ? clipRect : scrollRect, true, false);
}
