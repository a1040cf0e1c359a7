// The GDI object table: every font, brush, pen, bitmap, region and DC is a
// slot named by a 16-bit handle. Handles are handed out round-robin so a
// stale handle is not at once reused for another object.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/rect_list.h"
#include "platform/gdi/surface.h"

namespace gdi {

struct FontFace;  // a realised FreeType face (font_face.h)

enum class ObjKind { Free, Bitmap, Brush, Pen, Font, Region, DC, Palette };

struct BitmapObj {
    Surface surface;
    bool mono = false;
    int depth = 24;  // bits per pixel of SetBitmapBits/GetBitmapBits: 1, 4, 24 or 32
    bool discardable = false;
    bool discarded = false;  // its pixels were dropped; it can no longer be selected
    POINT discardedSize{0, 0};
    bool deletePending = false;  // DeleteObject while selected: freed on release
    HDC selectedInto = 0;
    POINT dimension{0, 0};
};

struct BrushObj {
    LOGBRUSH log{};
    // BS_PATTERN / BS_DIBPATTERN / BS_HATCHED: 8 x 8 pixels; for a
    // monochrome pattern the pixels are 0 or 0xFFFFFF and `monoPattern` is
    // set, so the DC's text and background colours colour it at use time.
    Surface pattern;
    bool monoPattern = false;
};

struct PenObj {
    LOGPEN log{};
};

struct RegionObj {
    std::vector<RECT> rects;  // disjoint
};

struct FontObj {
    LOGFONT log{};
    std::shared_ptr<FontFace> face;  // realised on first use
};

struct DCState {
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_TOP | TA_LEFT;
    POINT brushOrg{0, 0};
    POINT penPos{0, 0};
    int charExtra = 0;
    int stretchMode = BLACKONWHITE;
    HBRUSH brush = 0;
    HPEN pen = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    bool hasUserClip = false;
    std::vector<RECT> userClip;  // surface coordinates
};

struct DCObj {
    bool memory = false;
    Surface* target = nullptr;  // window/screen surface; memory DCs use the bitmap's
    POINT origin{0, 0};         // surface position of logical (0,0) before the origins
    bool hasBaseClip = false;   // window DCs: the visible region
    std::vector<RECT> baseClip;
    DCState state;
    std::vector<DCState> saved;
    std::vector<RECT> clip;  // effective clip in surface coordinates
};

struct Object {
    ObjKind kind = ObjKind::Free;
    bool stock = false;
    std::unique_ptr<BitmapObj> bitmap;
    std::unique_ptr<BrushObj> brush;
    std::unique_ptr<PenObj> pen;
    std::unique_ptr<FontObj> font;
    std::unique_ptr<RegionObj> region;
    std::unique_ptr<DCObj> dc;
};

// Allocation: returns 0 when the table is full (or when a test's failure
// countdown says so, gdi_seams.cpp).
HGDIOBJ NewObject(Object&& object);
bool CreationShouldFail();
void FreeObject(HGDIOBJ handle);
Object* Find(HGDIOBJ handle);
ObjKind KindOf(HGDIOBJ handle);

BitmapObj* FindBitmap(HBITMAP handle);
BrushObj* FindBrush(HBRUSH handle);
PenObj* FindPen(HPEN handle);
FontObj* FindFont(HFONT handle);
RegionObj* FindRegion(HRGN handle);
DCObj* FindDC(HDC handle);

// The stock objects, made on first use.
HGDIOBJ Stock(int index);

// A new bitmap (0 when too large or out of memory).
HBITMAP NewBitmap(int width, int height, bool mono, uint32_t fill);

// --- DC helpers (dc.cpp)
Surface* SurfaceOf(DCObj& dc);
bool IsMonoDC(DCObj& dc);
// Recomputes the effective clip from the surface bounds, the base clip and
// the user clip.
void UpdateClip(DCObj& dc);
// Logical to surface coordinates.
inline int DevX(const DCObj& dc, int x) {
    return x - dc.state.windowOrg.x + dc.state.viewportOrg.x + dc.origin.x;
}
inline int DevY(const DCObj& dc, int y) {
    return y - dc.state.windowOrg.y + dc.state.viewportOrg.y + dc.origin.y;
}
RECT DevRect(const DCObj& dc, int left, int top, int right, int bottom);
// A surface rectangle from int coordinates, clamped to the 16-bit range so a
// large logical rectangle moved by an origin cannot wrap around.
RECT SurfaceRect(int left, int top, int right, int bottom);

// --- colours (colors.cpp)
// COLORREF (0x00BBGGRR) <-> surface pixel (0x00RRGGBB).
inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// Nearest of black and white, for colours drawn on monochrome bitmaps.
inline uint32_t MonoOf(uint32_t pixel) {
    unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFFFFFFu : 0u;
}
// A colour as it lands on a DC's surface (mono surfaces take black or white).
uint32_t DevicePixel(DCObj& dc, COLORREF color);

// --- rectangle lists (region.cpp; the list operations are in rect_list.h)
int Complexity(const std::vector<RECT>& rects);  // NULLREGION, SIMPLEREGION, COMPLEXREGION

// --- brushes (brush.cpp): a row of brush pixels for the surface row y,
// columns x0..x0+n-1, in the DC's device format. False for the null brush.
bool BrushRow(DCObj& dc, int y, int x0, int n, uint32_t* out);

// --- fills (blit.cpp): fills a surface rectangle (already in surface
// coordinates) clipped to the DC with the DC's brush and a raster operation.
void PatFill(DCObj& dc, const RECT& r, DWORD rop);
// Fills a surface rectangle clipped to the DC with one colour (no ROP).
void SolidFill(DCObj& dc, const RECT& r, uint32_t pixel);
// The same clipped to a list of surface rectangles.
void FillClipped(Surface& s, const std::vector<RECT>& clip, const RECT& r, uint32_t pixel);

}  // namespace gdi
