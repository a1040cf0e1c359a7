// Clipping of a DC: the visible region given by the window system, narrowed
// by the program with IntersectClipRect, ExcludeClipRect and SelectClipRgn.
#include "platform/gdi/gdi_objects.h"

using namespace gdi;

namespace {

// The clip the program narrows: its own, or else everything visible.
std::vector<RECT> CurrentUserClip(DCObj& dc) {
    if (dc.state.hasUserClip) {
        return dc.state.userClip;
    }
    // Refreshed first, so that narrowing starts from the surface and base clip as they are now.
    // The caller gets a copy it may change freely.
    UpdateClip(dc);
    return dc.clip;
}

// The list is stored as given, in surface coordinates, and UpdateClip cuts it to what is visible.
// The result therefore describes dc.clip, not the list passed in.
int SetUserClip(DCObj& dc, std::vector<RECT> clip) {
    dc.state.hasUserClip = true;
    dc.state.userClip = std::move(clip);
    UpdateClip(dc);
    return Complexity(dc.clip);
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return ERROR;
    }
    RECT r = DevRect(*dc, left, top, right, bottom);
    // Repeated calls can only shrink the clip. On a 100 x 100 surface, clipping to 10..50 and then
    // to 30..80 on both axes leaves 30..50; SelectClipRgn with 0 lifts the limit.
    return SetUserClip(*dc, IntersectLists(CurrentUserClip(*dc), {r}));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return ERROR;
    }
    RECT r = DevRect(*dc, left, top, right, bottom);
    return SetUserClip(*dc, gdi::SubtractRect(CurrentUserClip(*dc), r));
}

int OffsetClipRgn(HDC handle, int dx, int dy) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return ERROR;
    }
    std::vector<RECT> clip = CurrentUserClip(*dc);
    // Without a user clip this moves a copy of the whole visible area, which then becomes the user
    // clip.
    for (RECT& r : clip) {
        OffsetRect(&r, dx, dy);
    }
    return SetUserClip(*dc, std::move(clip));
}

// The region is in device coordinates: (0,0) is the DC's origin.
int SelectClipRgn(HDC handle, HRGN region) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return ERROR;
    }
    if (region == 0) {
        dc->state.hasUserClip = false;
        dc->state.userClip.clear();
        UpdateClip(*dc);
        return Complexity(dc->clip);
    }
    RegionObj* r = FindRegion(region);
    // An unknown region leaves the present clip untouched.
    if (r == nullptr) {
        return ERROR;
    }
    // A copy is shifted, so the region object keeps its own coordinates and can be selected again
    // elsewhere.
    std::vector<RECT> clip = r->rects;
    for (RECT& x : clip) {
        OffsetRect(&x, dc->origin.x, dc->origin.y);
    }
    return SetUserClip(*dc, std::move(clip));
}

int GetClipBox(HDC handle, RECT* rect) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr || rect == nullptr) {
        return ERROR;
    }
    RECT b = BoundsOf(dc->clip);
    if (!dc->clip.empty()) {
        // These are the surface coordinates of logical (0, 0); subtracting them turns the box back
        // into logical coordinates. An empty clip's box is not shifted.
        int dx = DevX(*dc, 0), dy = DevY(*dc, 0);
        OffsetRect(&b, -dx, -dy);
    }
    *rect = b;
    return Complexity(dc->clip);
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    RECT r = DevRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    RECT o;
    // One overlapping clip rectangle is enough, so partly visible rectangles count as visible.
    for (const RECT& c : dc->clip) {
        if (Intersect(c, r, o)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL PtVisible(HDC handle, int x, int y) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    return Contains(dc->clip, DevX(*dc, x), DevY(*dc, y)) ? TRUE : FALSE;
}
