// BitBlt, StretchBlt and PatBlt: a source (a DC or a decoded DIB) combined
// with the DC's brush and the destination by a ternary raster operation,
// clipped to the destination DC.
//
// Colour conversions follow Windows: colour to monochrome turns the source
// DC's background colour white and every other colour black; monochrome to
// colour turns black into the destination's text colour and white into its
// background colour.
#include "platform/gdi/blit.h"

#include <algorithm>

#include "platform/gdi/rop.h"

namespace gdi {
namespace {

// Combines pixels row by row on a DC's surface, inside the rectangles of its clip list. PatBlt,
// BitBlt and StretchBlt turn handles and logical coordinates into a DCObj and a surface rectangle,
// then hand over to PatFill or Blit. Blit gathers one source row in a buffer, passes it through a
// Converter that settles depth differences, fetches brush pixels with BrushRow and lets RopRow
// merge them into the destination; a rop without a source goes to PatFill instead. Both loops rely
// on dc.clip being current, because they draw only where it reaches.
struct Converter {
    enum Mode { Same, MonoToColor, ColorToMonoExact, ColorToMonoNearest } mode = Same;
    uint32_t text = 0, bk = 0;  // MonoToColor
    uint32_t key = 0;           // ColorToMonoExact: the colour that becomes white

    void operator()(uint32_t* row, int n) const {
        switch (mode) {
            case Same:
                return;
            case MonoToColor:
                for (int i = 0; i < n; ++i) {
                    row[i] = row[i] ? bk : text;
                }
                return;
            case ColorToMonoExact:
                for (int i = 0; i < n; ++i) {
                    row[i] = (row[i] & 0x00FFFFFF) == key ? 0x00FFFFFF : 0;
                }
                return;
            case ColorToMonoNearest:
                for (int i = 0; i < n; ++i) {
                    row[i] = MonoOf(row[i]);
                }
                return;
        }
    }
};

// The mode is chosen once per blit. When both sides are monochrome or both are colour, it stays
// Same and rows pass through unchanged.
Converter MakeConverter(DCObj& dest, const BlitSource& src) {
    Converter c;
    bool destMono = IsMonoDC(dest);
    if (src.mono && !destMono) {
        c.mode = Converter::MonoToColor;
        c.text = ToPixel(dest.state.textColor & 0x00FFFFFF);
        c.bk = ToPixel(dest.state.bkColor & 0x00FFFFFF);
    } else if (!src.mono && destMono) {
        c.mode = src.exactKey ? Converter::ColorToMonoExact : Converter::ColorToMonoNearest;
        c.key = src.key;
    }
    return c;
}

// Source x for destination column i of a span of n columns mapped onto the
// source span [s0, s0 + sn).
inline int MapCoord(int i, int n, int s0, int sn) {
    if (sn == n) {
        return s0 + i;
    }
    // The product is formed in 64 bits so that large spans cannot overflow, and the division
    // rounds down. With n = 8, s0 = 10 and sn = 4, columns 2 and 3 both give 10 + 1 = 11, so
    // stretching repeats pixels; when shrinking, columns are skipped.
    return s0 + static_cast<int>((static_cast<long long>(i) * sn) / n);
}

}  // namespace

// Callers must pass a rop that needs no source, because RopRow gets a null source row here. The
// clip rectangles must not overlap either: a rop that reads the destination, such as an inversion,
// would be applied twice where they did.
void PatFill(DCObj& dc, const RECT& r, DWORD rop) {
    Surface* s = SurfaceOf(dc);
    uint8_t idx = RopIndex(rop);
    if (s == nullptr) {
        return;
    }
    std::vector<uint32_t> pat;
    for (const RECT& c : dc.clip) {
        RECT o;
        if (!Intersect(c, r, o)) {
            continue;
        }
        int n = o.right - o.left;
        pat.resize(static_cast<size_t>(n));
        for (int y = o.top; y < o.bottom; ++y) {
            bool havePattern = true;
            if (RopUsesPattern(idx)) {
                havePattern = BrushRow(dc, y, o.left, n, pat.data());
            }
            if (!havePattern) {
                return;  // the null brush paints nothing
            }
            RopRow(idx, pat.data(), nullptr, s->row(y) + o.left, n);
        }
    }
}

// Writes the pixel as given, with no brush, rop or colour conversion, so it must already be in the
// surface's own format.
void FillClipped(Surface& s, const std::vector<RECT>& clip, const RECT& r, uint32_t pixel) {
    for (const RECT& c : clip) {
        RECT o;
        if (!Intersect(c, r, o)) {
            continue;
        }
        for (int y = o.top; y < o.bottom; ++y) {
            std::fill(s.row(y) + o.left, s.row(y) + o.right, pixel);
        }
    }
}

void SolidFill(DCObj& dc, const RECT& r, uint32_t pixel) {
    if (Surface* s = SurfaceOf(dc)) {
        FillClipped(*s, dc.clip, r, pixel);
    }
}

bool Blit(DCObj& dest, const RECT& d, const BlitSource* src, int sx, int sy, int sw, int sh,
          DWORD rop) {
    uint8_t idx = RopIndex(rop);
    Surface* ds = SurfaceOf(dest);
    if (ds == nullptr) {
        return false;
    }
    // Decided before the source is looked at, so a rop without a source succeeds even when src is
    // null.
    if (!RopUsesSource(idx)) {
        PatFill(dest, d, rop);
        return true;
    }
    if (src == nullptr || src->surface == nullptr) {
        return false;
    }
    int dw = d.right - d.left, dh = d.bottom - d.top;
    // An empty span is a success that draws nothing. Past this point dw and dh are positive, which
    // MapCoord needs for its division.
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) {
        return true;
    }
    const Surface& ss = *src->surface;
    if (ss.width <= 0 || ss.height <= 0) {
        return true;
    }
    Converter convert = MakeConverter(dest, *src);
    // A mirrored span has a negative size and so always counts as stretched; the plain copy below
    // never has to deal with mirroring.
    bool stretch = sw != dw || sh != dh;
    bool mirrorX = sw < 0, mirrorY = sh < 0;
    int asw = mirrorX ? -sw : sw, ash = mirrorY ? -sh : sh;
    // Moves the start to the low end of a mirrored span. With sx = 10, sw = -4 and dw = 4, the
    // span is [6, 10); destination column 0 becomes col 3 and reads source x = 9.
    int sx0 = mirrorX ? sx + sw : sx, sy0 = mirrorY ? sy + sh : sy;

    // Without stretching, destination pixels whose source lies outside the
    // source surface are left alone.
    RECT valid = d;
    if (!stretch) {
        // The source surface's bounds, shifted into destination coordinates. With d.left = 100 and
        // sx = -5 they begin at 105, so columns 100 to 104 keep their pixels.
        RECT srcArea =
            SurfaceRect(d.left - sx, d.top - sy, d.left - sx + ss.width, d.top - sy + ss.height);
        if (!Intersect(d, srcArea, valid)) {
            return true;
        }
    }
    bool sameSurface = &ss == ds;
    // When the image moves down within one surface, working from the top would overwrite source
    // rows before they were read. Overlap within a row does no harm, since the row is copied to
    // srow before anything is written.
    bool bottomUp = sameSurface && !stretch && d.top > sy;

    std::vector<uint32_t> srow, pat;
    for (const RECT& c : dest.clip) {
        RECT o;
        if (!Intersect(c, valid, o)) {
            continue;
        }
        int n = o.right - o.left;
        srow.resize(static_cast<size_t>(n));
        pat.resize(static_cast<size_t>(n));
        for (int k = 0; k < o.bottom - o.top; ++k) {
            int y = bottomUp ? o.bottom - 1 - k : o.top + k;
            // Measured from d.top rather than the clipped top, so clipping hides rows without
            // shifting the mapping of the others.
            int rowInSpan = mirrorY ? dh - 1 - (y - d.top) : y - d.top;
            int syy = MapCoord(rowInSpan, dh, sy0, ash);
            // Rows beyond the source are skipped, whereas stretched columns beyond it are clamped
            // below and repeat the edge pixel.
            if (syy < 0 || syy >= ss.height) {
                continue;
            }
            const uint32_t* sr = ss.row(syy);
            if (!stretch) {
                std::copy(sr + (o.left - d.left + sx), sr + (o.left - d.left + sx) + n,
                          srow.begin());
            } else {
                for (int i = 0; i < n; ++i) {
                    int col = mirrorX ? dw - 1 - (o.left + i - d.left) : o.left + i - d.left;
                    int sxx = std::clamp(MapCoord(col, dw, sx0, asw), 0, ss.width - 1);
                    srow[static_cast<size_t>(i)] = sr[sxx];
                }
            }
            // Works on the copy in srow, so the source surface keeps its own pixels.
            convert(srow.data(), n);
            bool havePattern = true;
            if (RopUsesPattern(idx)) {
                havePattern = BrushRow(dest, y, o.left, n, pat.data());
            }
            // BrushRow's refusal depends on the brush and not on the row, so this exit is taken
            // before any pixel has changed.
            if (!havePattern) {
                return true;
            }
            RopRow(idx, pat.data(), srow.data(), ds->row(y) + o.left, n);
        }
    }
    return true;
}

BlitSource SourceOfDC(DCObj& dc) {
    BlitSource s;
    s.surface = SurfaceOf(dc);
    s.mono = IsMonoDC(dc);
    s.exactKey = true;
    // The background colour is read now; changing it on the source DC later does not affect a
    // BlitSource already made.
    s.key = ToPixel(dc.state.bkColor & 0x00FFFFFF);
    return s;
}

}  // namespace gdi

using namespace gdi;

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    // There is no source DC to offer, so such a rop is refused here before PatFill could hand
    // RopRow a null row.
    if (RopUsesSource(RopIndex(rop))) {
        return FALSE;
    }
    PatFill(*dc, DevRect(*dc, x, y, x + width, y + height), rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    DCObj* d = FindDC(dest);
    if (d == nullptr) {
        return FALSE;
    }
    if (width <= 0 || height <= 0) {
        return TRUE;
    }
    RECT r = DevRect(*d, x, y, x + width, y + height);
    DCObj* s = FindDC(src);
    if (s == nullptr) {
        // An unknown source handle is not yet a failure: Blit still carries out rops that need no
        // source and returns false for the others.
        return Blit(*d, r, nullptr, 0, 0, width, height, rop) ? TRUE : FALSE;
    }
    BlitSource source = SourceOfDC(*s);
    return Blit(*d, r, &source, DevX(*s, xSrc), DevY(*s, ySrc), width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop) {
    DCObj* d = FindDC(dest);
    if (d == nullptr) {
        return FALSE;
    }
    // With x = 50, width = -20, xSrc = 0 and widthSrc = 10 this gives x = 30, width = 20, xSrc =
    // 10 and widthSrc = -10. If both sizes are negative, the two mirrorings cancel out.
    FoldMirror(x, width, xSrc, widthSrc);
    FoldMirror(y, height, ySrc, heightSrc);
    RECT r = DevRect(*d, x, y, x + width, y + height);
    DCObj* s = FindDC(src);
    if (s == nullptr) {
        return Blit(*d, r, nullptr, 0, 0, widthSrc, heightSrc, rop) ? TRUE : FALSE;
    }
    BlitSource source = SourceOfDC(*s);
    return Blit(*d, r, &source, DevX(*s, xSrc), DevY(*s, ySrc), widthSrc, heightSrc, rop) ? TRUE
                                                                                          : FALSE;
}
