// Pixels, lines, rectangles and the USER fill helpers.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/rop.h"

using namespace gdi;

namespace {

// Draws pixels, pen lines, outlines and brush fills on the surface behind a device context. The
// public calls find the DC from its handle and turn logical coordinates into surface ones with
// DevX, DevY or DevRect. Pen lines then go through DrawLine and PlotPen, which test the clip and
// apply the binary raster operation pixel by pixel, while rectangle fills go to PatFill with the
// brush held in the DC state. The pen position is kept in that state in logical units and links
// MoveTo to later LineTo calls. InClip expects surface coordinates, so convert before calling it.
bool InClip(const DCObj& dc, int x, int y) {
    return Contains(dc.clip, x, y);
}

// The pen's binary raster operation applied to one surface pixel: the code
// minus one is the truth table over pen (bit 1) and destination (bit 0).
uint32_t Rop2(int mode, uint32_t pen, uint32_t dst) {
    // R2_COPYPEN is 13, so m is 12 (binary 1100): both pen terms are on and the result is the pen.
    // R2_XORPEN is 7, so m is 6 and the result is pen ^ dst.
    auto m = static_cast<unsigned>(mode - 1);
    uint32_t r = 0;
    if (m & 1) {
        r |= ~pen & ~dst;
    }
    if (m & 2) {
        r |= ~pen & dst;
    }
    if (m & 4) {
        r |= pen & ~dst;
    }
    if (m & 8) {
        r |= pen & dst;
    }
    // The complements set the top byte, which has to stay 0 in a 0x00RRGGBB pixel.
    return r & 0x00FFFFFF;
}

// A DC's pen resolved for plotting: the colour is already a surface pixel and PenOf keeps the
// width at 1 or more.
struct PenInfo {
    bool visible = false;
    uint32_t pixel = 0;
    int width = 1;
    int style = PS_SOLID;
};

PenInfo PenOf(DCObj& dc) {
    PenObj* p = FindPen(dc.state.pen);
    // A handle that finds no pen draws as the black stock pen.
    if (p == nullptr) {
        p = FindPen(Stock(BLACK_PEN));
    }
    PenInfo info;
    info.style = static_cast<int>(p->log.lopnStyle);
    info.visible = info.style != PS_NULL;
    info.pixel = DevicePixel(dc, p->log.lopnColor);
    // A pen of width 0 still draws one pixel wide.
    info.width = std::max<int>(1, p->log.lopnWidth.x);
    // Wide pens are always solid, as on Windows.
    if (info.width > 1) {
        info.style = PS_SOLID;
    }
    return info;
}

// Stamps a width x width square around (x, y). Width 3 covers x-1 to x+1; an even width leans up
// and left, so width 2 covers x-1 and x.
void PlotPen(DCObj& dc, Surface& s, const PenInfo& pen, int x, int y) {
    int half = pen.width / 2;
    for (int yy = y - half; yy < y - half + pen.width; ++yy) {
        for (int xx = x - half; xx < x - half + pen.width; ++xx) {
            // This test is what bounds the row access below, so the clip has to lie within the
            // surface.
            if (!InClip(dc, xx, yy)) {
                continue;
            }
            uint32_t& d = s.row(yy)[xx];
            d = Rop2(dc.state.rop2, pen.pixel, d);
        }
    }
}

// Tells whether the pen is down at a step counted from the line's start. A dash is 18 steps on and
// 6 off, a dot 3 on and 3 off, and the mixed styles chain these, so PS_DASHDOT repeats after 18 +
// 6 + 3 + 3 = 30 steps. Other styles draw solid.
bool StyleOn(int style, int step) {
    switch (style) {
        case PS_DASH:
            return step % 24 < 18;
        case PS_DOT:
            return step % 6 < 3;
        case PS_DASHDOT:
            return step % 30 < 18 || (step % 30 >= 24 && step % 30 < 27);
        case PS_DASHDOTDOT: {
            int k = step % 36;
            return k < 18 || (k >= 24 && k < 27) || (k >= 30 && k < 33);
        }
        default:
            return true;
    }
}

// A line in surface coordinates, last point excluded (as LineTo draws).
void DrawLine(DCObj& dc, int x0, int y0, int x1, int y1) {
    Surface* s = SurfaceOf(dc);
    PenInfo pen = PenOf(dc);
    if (s == nullptr || !pen.visible) {
        return;
    }
    // Bresenham's algorithm with dy held negative, so one error term serves all eight directions.
    // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the points plotted are (0,0),
    // (1,0) and (2,1).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // The test comes before plotting, so a line whose ends coincide draws nothing.
    for (int step = 0; x0 != x1 || y0 != y1; ++step) {
        if (StyleOn(pen.style, step)) {
            PlotPen(dc, *s, pen, x0, y0);
        }
        // Taken once, so that both tests below judge the same error even after the first has
        // changed err; a diagonal step passes both.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Lets a system colour index + 1 stand in for a brush, as in FillRect(dc, &r, COLOR_BTNSHADOW +
// 1). A real brush with such a small handle wins. When a brush is made here it is also put in
// temporary, and the caller must delete it; otherwise temporary is 0.
HBRUSH BrushForFill(HBRUSH brush, HBRUSH& temporary) {
    temporary = 0;
    if (brush > 0 && brush <= COLOR_ENDCOLORS + 1 && FindBrush(brush) == nullptr) {
        temporary = CreateSolidBrush(GetSysColor(brush - 1));
        return temporary;
    }
    return brush;
}

// Fills a logical rectangle with a brush by PATCOPY, keeping the DC's brush.
void FillWith(HDC hdc, DCObj& dc, const RECT& r, HBRUSH brush, DWORD rop) {
    HBRUSH temporary;
    HBRUSH use = BrushForFill(brush, temporary);
    HBRUSH previous = dc.state.brush;
    dc.state.brush = use;
    PatFill(dc, DevRect(dc, r.left, r.top, r.right, r.bottom), rop);
    // Put the old brush back before the temporary one is deleted, so the DC is not left holding a
    // dead handle.
    dc.state.brush = previous;
    if (temporary) {
        DeleteObject(temporary);
    }
    (void)hdc;
}

// The pixel at logical (x, y) of a DC, or null outside its clip.
uint32_t* PixelOf(HDC hdc, int x, int y, DCObj*& dc) {
    dc = FindDC(hdc);
    Surface* s = dc ? SurfaceOf(*dc) : nullptr;
    if (s == nullptr) {
        return nullptr;
    }
    int px = DevX(*dc, x), py = DevY(*dc, y);
    return InClip(*dc, px, py) ? s->row(py) + px : nullptr;
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DCObj* dc = nullptr;
    uint32_t* pixel = PixelOf(hdc, x, y, dc);
    if (pixel == nullptr) {
        return 0xFFFFFFFFu;
    }
    *pixel = DevicePixel(*dc, color);
    // Reads the colour back from the stored pixel, so the caller learns what the surface took,
    // which can differ from the colour asked for.
    return ToColorRef(*pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DCObj* dc = nullptr;
    const uint32_t* pixel = PixelOf(hdc, x, y, dc);
    return pixel ? ToColorRef(*pixel) : 0xFFFFFFFFu;
}

// Returns the old position with x in the low word and y in the high word. A bad DC gives 0, which
// looks the same as an old position of (0, 0). Coordinates are cut to 16 bits.
DWORD MoveTo(HDC hdc, int x, int y) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    POINT p = dc->state.penPos;
    dc->state.penPos = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->state.penPos;
    }
    // The old position has to be copied out first, because MoveTo overwrites it.
    MoveTo(hdc, x, y);
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    return MAKELONG(static_cast<WORD>(dc->state.penPos.x), static_cast<WORD>(dc->state.penPos.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    POINT p = dc->state.penPos;
    DrawLine(*dc, DevX(*dc, p.x), DevY(*dc, p.y), DevX(*dc, x), DevY(*dc, y));
    // The position moves to the end point even when a null pen drew nothing.
    dc->state.penPos = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    return TRUE;
}

// Chains LineTo calls and then restores the pen position, which those calls move. The last point
// itself is not drawn; an inner point is drawn as the start of the segment that follows it.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2) {
        return FALSE;
    }
    POINT saved = dc->state.penPos;
    MoveTo(hdc, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        LineTo(hdc, points[i].x, points[i].y);
    }
    dc->state.penPos = saved;
    return TRUE;
}

// The outline only; filled polygons are not needed by the components.
BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!Polyline(hdc, points, count)) {
        return FALSE;
    }
    // The closing segment starts at the last point, which Polyline left out, and stops short of
    // the first, which is already drawn. The count is known to be at least 2 here.
    POINT closing[2] = {points[count - 1], points[0]};
    return Polyline(hdc, closing, 2);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    PenInfo pen = PenOf(*dc);
    // With a visible pen the interior shrinks by one pixel on each side. Rectangle(1, 1, 6, 6)
    // fills 2 to 4 and puts the border on 1 and 5.
    int inset = pen.visible ? 1 : 0;
    RECT inner = DevRect(*dc, left + inset, top + inset, right - inset, bottom - inset);
    if (inner.left < inner.right && inner.top < inner.bottom) {
        PatFill(*dc, inner, PATCOPY);
    }
    // The border goes on after the fill because a wide pen reaches into the interior.
    if (pen.visible) {
        int l = DevX(*dc, left), t = DevY(*dc, top);
        int r = DevX(*dc, right) - 1, b = DevY(*dc, bottom) - 1;
        // Each side leaves out its end point, where the next side starts, so a one-pixel pen
        // touches each corner once. An XOR raster operation would otherwise cancel itself there.
        DrawLine(*dc, l, t, r, t);
        DrawLine(*dc, r, t, r, b);
        DrawLine(*dc, r, b, l, b);
        DrawLine(*dc, l, b, l, t);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DCObj* dc = FindDC(hdc);
    Surface* s = dc ? SurfaceOf(*dc) : nullptr;
    if (s == nullptr) {
        return FALSE;
    }
    RECT r = DevRect(*dc, left, top, right, bottom);
    // The centre lies midway between the first and last pixel: for 0 to 5 exclusive, cx is 2 and
    // rx is 2.5.
    double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    if (rx <= 0 || ry <= 0) {
        return TRUE;
    }
    PenInfo pen = PenOf(*dc);
    std::vector<uint32_t> brush(1);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            double nx = (x - cx) / rx, ny = (y - cy) / ry;
            double d = nx * nx + ny * ny;
            if (d > 1.0) {
                continue;
            }
            // A pixel inside the ellipse but outside one with radii smaller by 1 belongs to the
            // outline. The 0.5 floor keeps the divisor above zero when a radius is 1 or less.
            double ix = (x - cx) / std::max(rx - 1, 0.5), iy = (y - cy) / std::max(ry - 1, 0.5);
            bool edge = ix * ix + iy * iy > 1.0;
            if (!InClip(*dc, x, y)) {
                continue;
            }
            if (edge && pen.visible) {
                // The outline is one solid pixel wide whatever the pen's width or style. With a
                // null pen these pixels take the brush instead.
                PlotPen(*dc, *s, PenInfo{true, pen.pixel, 1, PS_SOLID}, x, y);
            } else if (BrushRow(*dc, y, x, 1, brush.data())) {
                s->row(y)[x] = brush[0];
            }
        }
    }
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    FillWith(hdc, *dc, *rect, brush, PATCOPY);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) {
        return TRUE;
    }
    // Four one-pixel strips in logical units. They overlap at the corners, which is harmless
    // because PATCOPY writes the same brush again.
    FillWith(hdc, *dc, RECT{r.left, r.top, r.right, static_cast<INT16>(r.top + 1)}, brush, PATCOPY);
    FillWith(hdc, *dc, RECT{r.left, static_cast<INT16>(r.bottom - 1), r.right, r.bottom}, brush,
             PATCOPY);
    FillWith(hdc, *dc, RECT{r.left, r.top, static_cast<INT16>(r.left + 1), r.bottom}, brush,
             PATCOPY);
    FillWith(hdc, *dc, RECT{static_cast<INT16>(r.right - 1), r.top, r.right, r.bottom}, brush,
             PATCOPY);
    return TRUE;
}

void InvertRect(HDC hdc, const RECT* rect) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr) {
        return;
    }
    PatFill(*dc, DevRect(*dc, rect->left, rect->top, rect->right, rect->bottom), DSTINVERT);
}

// Inverts every other pixel of the rectangle's outline; drawing it twice
// restores the pixels.
void DrawFocusRect(HDC hdc, const RECT* rect) {
    DCObj* dc = FindDC(hdc);
    Surface* s = dc ? SurfaceOf(*dc) : nullptr;
    if (s == nullptr || rect == nullptr) {
        return;
    }
    RECT r = DevRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    auto dot = [&](int x, int y) {
        // The parity uses surface coordinates, so the dots stay on one fixed grid wherever the
        // rectangle lies.
        if (((x + y) & 1) == 0 && InClip(*dc, x, y)) {
            s->row(y)[x] ^= 0x00FFFFFF;
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one pixel high both edges are the same row; a second XOR would wipe out
        // the first. The width check below does the same for one column.
        if (r.bottom - 1 != r.top) {
            dot(x, r.bottom - 1);
        }
    }
    // The corner rows are skipped because the horizontal loop has already toggled them.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 != r.left) {
            dot(r.right - 1, y);
        }
    }
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DCObj* dc = FindDC(hdc);
    RegionObj* rgn = FindRegion(region);
    if (dc == nullptr || rgn == nullptr) {
        return FALSE;
    }
    for (const RECT& r : rgn->rects) {
        FillWith(hdc, *dc, r, brush, PATCOPY);
    }
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    DCObj* dc = FindDC(hdc);
    return dc ? FillRgn(hdc, region, dc->state.brush) : FALSE;
}
