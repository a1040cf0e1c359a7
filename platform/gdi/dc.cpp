// Device contexts: creation, selection of objects, saved states and clipping.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"

namespace gdi {
namespace {

// Manages device contexts: what they draw on, which objects they hold, and their attributes. A
// surface DC draws on a Surface owned elsewhere, a memory DC on its selected bitmap, and SurfaceOf
// hides the difference from the drawing code. Attributes live in DCState, which SaveDC and
// RestoreDC copy as a whole, while origin and base clip stay outside it. dc.clip is derived data,
// so a change of surface, base clip or user clip must be followed by UpdateClip. Bitmaps are
// tracked through selectedInto, which lets DeleteObject put off freeing one still in use.
Surface* g_screen = nullptr;

// The 1 x 1 monochrome bitmap that every new memory DC holds, shared like a
// stock object.
HBITMAP DefaultBitmap() {
    // Created on first use and then kept, so all memory DCs share one handle.
    static HBITMAP bitmap = [] {
        Object o;
        o.kind = ObjKind::Bitmap;
        // The stock flag exempts the bitmap from selectedInto tracking and from DeleteObject;
        // without it, only one DC at a time could hold it.
        o.stock = true;
        o.bitmap = std::make_unique<BitmapObj>();
        o.bitmap->surface = Surface(1, 1, 0);
        o.bitmap->mono = true;
        o.bitmap->depth = 1;
        return static_cast<HBITMAP>(NewObject(std::move(o)));
    }();
    return bitmap;
}

DCObj* NewDC(HDC& handle) {
    Object o;
    o.kind = ObjKind::DC;
    o.dc = std::make_unique<DCObj>();
    // The DCObj sits behind a unique_ptr, so its address survives moving the Object into
    // NewObject. If no handle comes back, the pointer must not be used, and null is returned
    // instead.
    DCObj* dc = o.dc.get();
    dc->state.brush = Stock(WHITE_BRUSH);
    dc->state.pen = Stock(BLACK_PEN);
    dc->state.font = Stock(SYSTEM_FONT);
    handle = NewObject(std::move(o));
    return handle ? dc : nullptr;
}

// A bitmap whose DeleteObject came while it was selected goes once released.
void ReleaseBitmap(HBITMAP handle) {
    BitmapObj* b = FindBitmap(handle);
    // A saved or previous handle may already be gone, and a stock bitmap carries no mark to clear.
    if (b == nullptr || Find(handle)->stock) {
        return;
    }
    b->selectedInto = 0;
    if (b->deletePending) {
        FreeObject(handle);
    }
}

// Returns the bitmap held before, or 0 when the selection is refused and nothing has changed. The
// handle must be that of dc, because it is recorded as the bitmap's holder.
HBITMAP SelectBitmap(HDC handle, DCObj& dc, HBITMAP bitmap) {
    BitmapObj* b = FindBitmap(bitmap);
    if (!dc.memory || b == nullptr || b->deletePending || b->discarded) {
        return 0;
    }
    bool stock = Find(bitmap)->stock;
    // A bitmap may be in one DC at a time: if DC A holds it, selecting it into DC B fails until A
    // selects another.
    if (!stock && b->selectedInto != 0 && b->selectedInto != handle) {
        return 0;
    }
    HBITMAP previous = dc.state.bitmap;
    // Selecting the same bitmap again must stop here, since going on would release it while it is
    // still in use.
    if (previous == bitmap) {
        return previous;
    }
    if (!stock) {
        b->selectedInto = handle;
    }
    // The DC is switched over before the old bitmap is released, because that release may free it.
    dc.state.bitmap = bitmap;
    ReleaseBitmap(previous);
    // The new bitmap may differ in size, so the old clip could reach past its edges.
    UpdateClip(dc);
    return previous;
}

POINT Pt(int x, int y) {
    return POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
}

DWORD PackPoint(POINT p) {
    // Going through WORD keeps a negative x from spreading its sign into the high half: (-1, 2)
    // packs to 0x0002FFFF.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

Surface* SurfaceOf(DCObj& dc) {
    if (!dc.memory) {
        return dc.target;
    }
    // The bitmap is looked up at each call, so a handle that no longer resolves gives a null
    // surface, which callers have to check for.
    BitmapObj* b = FindBitmap(dc.state.bitmap);
    return b ? &b->surface : nullptr;
}

bool IsMonoDC(DCObj& dc) {
    if (!dc.memory) {
        return false;
    }
    BitmapObj* b = FindBitmap(dc.state.bitmap);
    // A memory DC whose bitmap cannot be found counts as monochrome.
    return b == nullptr || b->mono;
}

// The high byte is dropped before conversion, and on a monochrome DC the colour is reduced to
// black or white.
uint32_t DevicePixel(DCObj& dc, COLORREF color) {
    uint32_t p = ToPixel(color & 0x00FFFFFF);
    return IsMonoDC(dc) ? MonoOf(p) : p;
}

void UpdateClip(DCObj& dc) {
    Surface* s = SurfaceOf(dc);
    // Cleared first, so a DC without a usable surface ends up with an empty clip and draws
    // nothing.
    dc.clip.clear();
    if (s == nullptr || s->width <= 0 || s->height <= 0) {
        return;
    }
    // Starting from the surface's bounds keeps every clip rectangle inside the pixel buffer, which
    // the drawing loops depend on when they index rows. Base and user clip can only narrow it.
    std::vector<RECT> clip{RECT{0, 0, static_cast<INT16>(s->width), static_cast<INT16>(s->height)}};
    if (dc.hasBaseClip) {
        clip = IntersectLists(clip, dc.baseClip);
    }
    if (dc.state.hasUserClip) {
        clip = IntersectLists(clip, dc.state.userClip);
    }
    dc.clip = std::move(clip);
}

RECT DevRect(const DCObj& dc, int left, int top, int right, int bottom) {
    int l = DevX(dc, left), t = DevY(dc, top), r = DevX(dc, right), b = DevY(dc, bottom);
    // Corners may arrive in either order. With left = 10 and a width of -4 the right edge is 6,
    // and after the swap the rectangle runs from 6 to 10.
    if (l > r) {
        std::swap(l, r);
    }
    if (t > b) {
        std::swap(t, b);
    }
    return SurfaceRect(l, t, r, b);
}

RECT SurfaceRect(int left, int top, int right, int bottom) {
    // RECT holds 16-bit values. Clamping turns 40000 into 32767, where a bare cast would wrap it
    // to -25536 and turn the rectangle inside out.
    auto c = [](int v) { return static_cast<INT16>(std::clamp(v, -32768, 32767)); };
    return RECT{c(left), c(top), c(right), c(bottom)};
}

HBITMAP DefaultMemoryBitmap() {
    return DefaultBitmap();
}

}  // namespace gdi

using namespace gdi;

// ------------------------------------------------------------ surface DCs

HDC CreateSurfaceDC(Surface* surface, POINT origin, const std::vector<RECT>& clip) {
    if (surface == nullptr) {
        return 0;
    }
    HDC handle = 0;
    DCObj* dc = NewDC(handle);
    if (dc == nullptr) {
        return 0;
    }
    // The surface is kept by pointer and not owned, so it must outlive the DC.
    dc->target = surface;
    dc->origin = origin;
    dc->hasBaseClip = true;
    dc->baseClip = clip;
    UpdateClip(*dc);
    return handle;
}

void SetSurfaceDCClip(HDC handle, POINT origin, const std::vector<RECT>& clip) {
    DCObj* dc = FindDC(handle);
    // A memory DC is left alone, since its area comes from the selected bitmap and not from a
    // window.
    if (dc == nullptr || dc->memory) {
        return;
    }
    dc->origin = origin;
    dc->hasBaseClip = true;
    dc->baseClip = clip;
    UpdateClip(*dc);
}

void DeleteSurfaceDC(HDC handle) {
    DeleteDC(handle);
}

Surface* SurfaceOfDC(HDC handle) {
    DCObj* dc = FindDC(handle);
    return dc ? SurfaceOf(*dc) : nullptr;
}

Surface* SurfaceOfBitmap(HBITMAP bitmap) {
    BitmapObj* b = FindBitmap(bitmap);
    return b ? &b->surface : nullptr;
}

bool IsMonochromeBitmap(HBITMAP bitmap) {
    BitmapObj* b = FindBitmap(bitmap);
    return b && b->mono;
}

void SetScreenSurface(Surface* screen) {
    // Only the pointer is kept, and 0 DCs are updated: those made earlier go on drawing on the
    // surface they were created with.
    g_screen = screen;
}
Surface* GetScreenSurface() {
    return g_screen;
}

// ------------------------------------------------------------ creation

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    // The driver name is compared without regard to case, and no DC can be made before
    // SetScreenSurface has supplied a surface.
    if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0 || g_screen == nullptr) {
        return 0;
    }
    RECT all{0, 0, static_cast<INT16>(g_screen->width), static_cast<INT16>(g_screen->height)};
    return CreateSurfaceDC(g_screen, POINT{0, 0}, {all});
}

// The DC passed in is ignored: a new memory DC starts with the 1 x 1 monochrome bitmap and takes
// its format from whatever is selected later.
HDC CreateCompatibleDC(HDC) {
    HDC handle = 0;
    DCObj* dc = NewDC(handle);
    if (dc == nullptr) {
        return 0;
    }
    dc->memory = true;
    // Assigned directly rather than through SelectBitmap, because there is no previous bitmap to
    // release and a stock bitmap records no holder.
    dc->state.bitmap = DefaultBitmap();
    UpdateClip(*dc);
    return handle;
}

BOOL DeleteDC(HDC handle) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    // Must come before the DC is freed: releasing clears the bitmap's mark and carries out a
    // DeleteObject that was waiting for it.
    if (dc->memory) {
        ReleaseBitmap(dc->state.bitmap);
    }
    for (const DCState& s : dc->saved) {
        if (s.bitmap != dc->state.bitmap) {
            ReleaseBitmap(s.bitmap);
        }
    }
    FreeObject(handle);
    return TRUE;
}

int SaveDC(HDC handle) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return 0;
    }
    // The whole state is copied, user clip included. The returned depth is also the level that
    // RestoreDC accepts, counted from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    int count = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest level. With three saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1, while 0 stays 0 and is refused.
    int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count) {
        return FALSE;
    }
    // Copied out first, because the next line discards this level together with all those above
    // it.
    DCState state = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    HBITMAP bitmap = state.bitmap;
    // The current bitmap is carried over into the restored state, so that SelectBitmap below sees
    // a real change and keeps the selection marks of both bitmaps right.
    state.bitmap = dc->state.bitmap;
    dc->state = std::move(state);
    // The saved bitmap may have been deleted or selected into another DC since; the DC then falls
    // back to the default bitmap instead of keeping the current one.
    if (dc->memory && bitmap != dc->state.bitmap && SelectBitmap(handle, *dc, bitmap) == 0) {
        SelectBitmap(handle, *dc, DefaultBitmap());
    }
    // Needed even when the bitmap stays the same, as the restored state may bring back a different
    // user clip.
    UpdateClip(*dc);
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    // The DC is ignored; the screen surface answers for all, with 800 x 600 assumed while there is
    // none.
    int w = g_screen ? g_screen->width : 800;
    int h = g_screen ? g_screen->height : 600;
    switch (index) {
        case DRIVERVERSION:
            return 0x030A;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZSIZE:
            // Millimetres at 96 pixels per inch: 254 / 960 is 25.4 / 96 in whole numbers. A width
            // of 800 gives 203200 / 960 = 211. This has to agree with the LOGPIXELSX answer.
            return w * 254 / 960;
        case VERTSIZE:
            return h * 254 / 960;
        case HORZRES:
            return w;
        case VERTRES:
            return h;
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS:
            return -1;
        case ASPECTX:
        case ASPECTY:
            return 36;
        case ASPECTXY:
            // The diagonal belonging to the two aspects above: 36 times the square root of 2 is
            // about 50.9.
            return 51;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        case COLORRES:
            return 24;
        default:
            return 0;
    }
}

// ------------------------------------------------------------ objects

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return 0;
    }
    HGDIOBJ previous = 0;
    switch (KindOf(object)) {
        case ObjKind::Bitmap:
            return SelectBitmap(handle, *dc, object);
        case ObjKind::Brush:
            // Brushes, pens and fonts are plain handle swaps with no record of who holds them, so
            // one object can be in several DCs at once.
            previous = dc->state.brush;
            dc->state.brush = object;
            break;
        case ObjKind::Pen:
            previous = dc->state.pen;
            dc->state.pen = object;
            break;
        case ObjKind::Font:
            previous = dc->state.font;
            dc->state.font = object;
            break;
        case ObjKind::Region:
            // For a region the result is the clip's complexity code, not a previous handle.
            return static_cast<HGDIOBJ>(SelectClipRgn(handle, object));
        default:
            return 0;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
    Object* o = Find(handle);
    // DCs are refused because DeleteDC has to release their bitmaps first.
    if (o == nullptr || o->kind == ObjKind::DC) {
        return FALSE;
    }
    if (o->stock) {
        // Stock objects are shared by all DCs, so the call reports success and leaves them in
        // place.
        return TRUE;
    }
    if (o->kind == ObjKind::Bitmap && o->bitmap->selectedInto != 0) {
        // Freeing it now would pull the pixels from under the DC.
        o->bitmap->deletePending = true;
        return TRUE;
    }
    FreeObject(handle);
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
    Object* o = Find(handle);
    if (o == nullptr || size < 0) {
        return 0;
    }
    auto copy = [&](const void* src, int n) {
        // A null buffer asks for the full size, whatever size says. Otherwise at most size bytes
        // are copied, so a short buffer receives a cut-off record and the count written.
        if (buffer == nullptr) {
            return n;
        }
        n = std::min(n, size);
        std::memcpy(buffer, src, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
        case ObjKind::Font:
            return copy(&o->font->log, sizeof(LOGFONT));
        case ObjKind::Brush:
            return copy(&o->brush->log, sizeof(LOGBRUSH));
        case ObjKind::Pen:
            return copy(&o->pen->log, sizeof(LOGPEN));
        case ObjKind::Bitmap: {
            const BitmapObj& b = *o->bitmap;
            BITMAP bm{};
            // A discarded bitmap reports the size remembered in discardedSize instead of its
            // surface's size.
            bm.bmWidth = b.discarded ? b.discardedSize.x : static_cast<INT16>(b.surface.width);
            bm.bmHeight = b.discarded ? b.discardedSize.y : static_cast<INT16>(b.surface.height);
            bm.bmPlanes = 1;
            bm.bmBitsPixel = static_cast<BYTE>(b.mono ? 1 : b.depth);
            int bits = bm.bmWidth * bm.bmBitsPixel;
            // Rounds each row up to whole 16-bit words. 17 monochrome pixels give (17 + 15) / 16 *
            // 2 = 4 bytes, and 10 pixels at 24 bits give 30.
            bm.bmWidthBytes = static_cast<INT16>((bits + 15) / 16 * 2);
            return copy(&bm, sizeof(BITMAP));
        }
        default:
            return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ handle) {
    // Brushes are realised at every use with the DC's current brush origin,
    // so there is nothing cached to drop.
    ObjKind k = KindOf(handle);
    return k == ObjKind::Brush || k == ObjKind::Palette ? TRUE : FALSE;
}

// ------------------------------------------------------------ attributes

namespace {

// Bit 31 lies outside the 24 colour bits, so the value cannot be mistaken for a plain RGB colour.
constexpr COLORREF kNoColor = 0x80000000u;

// Stores a new value of one state field and returns the previous one;
// `fail` when there is no such DC.
template <typename T>
T SwapState(HDC handle, T DCState::*field, std::type_identity_t<T> value,
            std::type_identity_t<T> fail) {
    DCObj* dc = FindDC(handle);
    return dc ? std::exchange(dc->state.*field, value) : fail;
}

// type_identity_t leaves T to be deduced from the field alone; a plain 0 can then serve as the
// fail value of a UINT field without conflicting types.
template <typename T>
T ReadState(HDC handle, T DCState::*field, std::type_identity_t<T> fail) {
    DCObj* dc = FindDC(handle);
    return dc ? dc->state.*field : fail;
}

// The same for a mode that takes values first..last only; 0 for others.
int SwapMode(HDC handle, int DCState::*field, int value, int first, int last) {
    // An out-of-range value is turned away before the state is touched, so the old mode stays in
    // force.
    return value < first || value > last ? 0 : SwapState(handle, field, value, 0);
}

}  // namespace

COLORREF SetTextColor(HDC handle, COLORREF color) {
    // The colour is stored exactly as passed and returned the same way; the high byte is masked
    // off only where it is used for drawing.
    return SwapState(handle, &DCState::textColor, color, kNoColor);
}
COLORREF GetTextColor(HDC handle) {
    return ReadState(handle, &DCState::textColor, kNoColor);
}
COLORREF SetBkColor(HDC handle, COLORREF color) {
    return SwapState(handle, &DCState::bkColor, color, kNoColor);
}
COLORREF GetBkColor(HDC handle) {
    return ReadState(handle, &DCState::bkColor, kNoColor);
}
UINT SetTextAlign(HDC handle, UINT align) {
    return SwapState(handle, &DCState::textAlign, align, 0);
}
UINT GetTextAlign(HDC handle) {
    return ReadState(handle, &DCState::textAlign, 0);
}
int SetTextCharacterExtra(HDC handle, int extra) {
    // Zero is an ordinary spacing, so a missing DC is reported as 0x8000 instead.
    return SwapState(handle, &DCState::charExtra, extra, 0x8000);
}
int GetTextCharacterExtra(HDC handle) {
    return ReadState(handle, &DCState::charExtra, 0x8000);
}

int SetBkMode(HDC handle, int mode) {
    // OPAQUE (2) and TRANSPARENT (1) only.
    return SwapMode(handle, &DCState::bkMode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC handle) {
    return ReadState(handle, &DCState::bkMode, 0);
}

int SetROP2(HDC handle, int mode) {
    return SwapMode(handle, &DCState::rop2, mode, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC handle) {
    return ReadState(handle, &DCState::rop2, 0);
}

int SetStretchBltMode(HDC handle, int mode) {
    return SwapMode(handle, &DCState::stretchMode, mode, BLACKONWHITE, COLORONCOLOR);
}
int GetStretchBltMode(HDC handle) {
    return ReadState(handle, &DCState::stretchMode, 0);
}

int SetMapMode(HDC handle, int mode) {
    // MM_TEXT is the only mode accepted, so no mode is stored and logical units are always pixels,
    // shifted by the window and viewport origins.
    return FindDC(handle) && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC handle) {
    return FindDC(handle) ? MM_TEXT : 0;
}

COLORREF GetNearestColor(HDC handle, COLORREF color) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return 0x80000000u;
    }
    // Goes through DevicePixel, so a monochrome DC answers with black or white.
    return ToColorRef(DevicePixel(*dc, color));
}

namespace {

// The origins: the previous one as MAKELONG(x, y), 0 when there is no DC.
DWORD SwapOrigin(HDC handle, POINT DCState::*field, int x, int y) {
    DCObj* dc = FindDC(handle);
    // Coordinates are narrowed to 16 bits by Pt. The 0 for a missing DC looks the same as a
    // previous origin of (0, 0).
    return dc ? PackPoint(std::exchange(dc->state.*field, Pt(x, y))) : 0;
}

DWORD ReadOrigin(HDC handle, POINT DCState::*field) {
    DCObj* dc = FindDC(handle);
    return dc ? PackPoint(dc->state.*field) : 0;
}

DWORD MoveOrigin(HDC handle, POINT DCState::*field, int dx, int dy) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr) {
        return 0;
    }
    POINT p = dc->state.*field;
    // Returns the origin from before the move: at (5, 0) with dx = 3 the DC ends up at (8, 0) and
    // the caller gets (5, 0).
    return SwapOrigin(handle, field, p.x + dx, p.y + dy);
}

}  // namespace

DWORD SetBrushOrg(HDC handle, int x, int y) {
    // BrushRow subtracts this origin from surface coordinates, so it is relative to the surface
    // and not to the DC's origin.
    return SwapOrigin(handle, &DCState::brushOrg, x, y);
}
DWORD GetBrushOrg(HDC handle) {
    return ReadOrigin(handle, &DCState::brushOrg);
}

// ------------------------------------------------------------ coordinates

DWORD SetWindowOrg(HDC handle, int x, int y) {
    // Moving the window or viewport origin needs no UpdateClip, since clip lists are held in
    // surface coordinates.
    return SwapOrigin(handle, &DCState::windowOrg, x, y);
}
DWORD GetWindowOrg(HDC handle) {
    return ReadOrigin(handle, &DCState::windowOrg);
}
DWORD OffsetWindowOrg(HDC handle, int dx, int dy) {
    return MoveOrigin(handle, &DCState::windowOrg, dx, dy);
}
DWORD SetViewportOrg(HDC handle, int x, int y) {
    return SwapOrigin(handle, &DCState::viewportOrg, x, y);
}
DWORD GetViewportOrg(HDC handle) {
    return ReadOrigin(handle, &DCState::viewportOrg);
}
DWORD OffsetViewportOrg(HDC handle, int dx, int dy) {
    return MoveOrigin(handle, &DCState::viewportOrg, dx, dy);
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    DCObj* dc = FindDC(handle);
    if (dc == nullptr || (points == nullptr && count > 0)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        // With viewport x 10 and window x 100, device x 15 becomes 15 - 10 + 100 = 105, and LPtoDP
        // turns 105 back into 15. dc.origin takes no part, so device points are relative to the
        // DC's origin.
        points[i] = Pt(points[i].x - dc->state.viewportOrg.x + dc->state.windowOrg.x,
                       points[i].y - dc->state.viewportOrg.y + dc->state.windowOrg.y);
    }
    return TRUE;
}

BOOL LPtoDP(HDC handle, POINT* points, int count) {
    DCObj* dc = FindDC(handle);
    // A null array is accepted when count is zero or less, as no point is then read.
    if (dc == nullptr || (points == nullptr && count > 0)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = Pt(points[i].x + dc->state.viewportOrg.x - dc->state.windowOrg.x,
                       points[i].y + dc->state.viewportOrg.y - dc->state.windowOrg.y);
    }
    return TRUE;
}

DWORD GetDCOrg(HDC handle) {
    DCObj* dc = FindDC(handle);
    // The DC's origin on its surface, packed with x in the low word; it is 0 for an unknown
    // handle.
    return dc ? PackPoint(dc->origin) : 0;
}
