// TextOut, ExtTextOut, TabbedTextOut and text measuring.
#include <algorithm>
#include <cstring>

#include "platform/gdi/text_layout.h"

namespace gdi {
namespace {

// Gives the area a run may paint: the DC's own clip list, cut down to the extra rectangle if there
// is one. The result is a separate list, so dc.clip stays as it was.
std::vector<RECT> RunClip(DCObj& dc, const RECT* clip) {
    if (clip == nullptr) {
        return dc.clip;
    }
    return IntersectLists(dc.clip, {*clip});
}

// Paints the set pixels of one glyph and leaves the rest alone, so a background has to be filled
// beforehand. The box hangs from pen and baseline: with pen 20, left 1, baseline 12 and top 9 it
// starts at (21, 3).
void DrawGlyph(Surface& s, const std::vector<RECT>& clip, const Glyph& g, int penX, int baseline,
               uint32_t pixel) {
    if (g.width == 0 || g.height == 0) {
        return;
    }
    int gx = penX + g.left, gy = baseline - g.top;
    RECT box = SurfaceRect(gx, gy, gx + g.width, gy + g.height);
    for (const RECT& c : clip) {
        RECT o;
        if (!Intersect(c, box, o)) {
            continue;
        }
        for (int y = o.top; y < o.bottom; ++y) {
            // Glyph bits take one byte per pixel and are indexed from the glyph's own corner, so a
            // clip that cuts off the top or left still picks the right ones.
            const uint8_t* bits = g.bits.data() + static_cast<size_t>(y - gy) * g.width;
            uint32_t* row = s.row(y);
            for (int x = o.left; x < o.right; ++x) {
                if (bits[x - gx]) {
                    row[x] = pixel;
                }
            }
        }
    }
}

RECT Span(int left, int top, int right, int bottom) {
    return SurfaceRect(left, top, right, bottom);
}

// Where a run starts, from the DC's text alignment and the reference point.
void AlignRun(DCObj& dc, int width, const TEXTMETRIC& tm, int& x, int& y) {
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. The
    // combined values must be compared in full and tested first, or centred text would be treated
    // as right aligned.
    UINT align = dc.state.textAlign;
    if ((align & TA_CENTER) == TA_CENTER) {
        x -= width / 2;
    } else if (align & TA_RIGHT) {
        x -= width;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
        y -= tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        y -= tm.tmHeight;
    }
}

}  // namespace

int RunWidth(DCObj& dc, const char* text, int count) {
    FontFace& face = FaceOf(dc, nullptr);
    int w = 0;
    for (int i = 0; i < count; ++i) {
        // The cast keeps characters from 0x80 up from turning into negative glyph numbers. DrawRun
        // advances by the same sum, so measured and drawn widths agree.
        w += face.glyph(static_cast<unsigned char>(text[i])).advance + dc.state.charExtra;
    }
    return w;
}

// Draws one run without tabs, with x and y as the top left of the text cell in device units.
// Alignment is the caller's work. The width comes back even when there is no surface to draw on.
int DrawRun(DCObj& dc, int x, int y, const char* text, int count, const RunStyle& style) {
    Surface* s = SurfaceOf(dc);
    HFONT used = 0;
    FontFace& face = FaceOf(dc, &used);
    TEXTMETRIC tm = MetricsOf(dc);
    int width = 0;
    // The full width is needed before the first glyph, because the background is filled in one
    // piece underneath them all. Widths given in style.dx replace both the glyph advance and
    // charExtra.
    for (int i = 0; i < count; ++i) {
        width += style.dx
                     ? style.dx[i]
                     : face.glyph(static_cast<unsigned char>(text[i])).advance + dc.state.charExtra;
    }
    if (s == nullptr) {
        return width;
    }
    std::vector<RECT> clip = RunClip(dc, style.clip);
    if (style.opaque) {
        FillClipped(*s, clip, Span(x, y, x + width, y + tm.tmHeight),
                    DevicePixel(dc, dc.state.bkColor));
    }
    uint32_t ink = DevicePixel(dc, dc.state.textColor);
    int baseline = y + tm.tmAscent;
    int pen = x;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = face.glyph(static_cast<unsigned char>(text[i]));
        DrawGlyph(*s, clip, g, pen, baseline, ink);
        int advance = style.dx ? style.dx[i] : g.advance + dc.state.charExtra;
        // Underlines a single character, chosen by its index in the run. The line spans the
        // glyph's own advance, without any extra spacing.
        if (i == style.underlineChar) {
            int uy = baseline + face.underlineOffset();
            FillClipped(*s, clip, Span(pen, uy, pen + g.advance, uy + face.lineThickness()), ink);
        }
        pen += advance;
    }
    // FaceOf has stored in used the font it settled on, and the underline and strikeout flags are
    // read from that one.
    const LOGFONT& lf = FindFont(used)->log;
    if (lf.lfUnderline) {
        int uy = baseline + face.underlineOffset();
        FillClipped(*s, clip, Span(x, uy, x + width, uy + face.lineThickness()), ink);
    }
    if (lf.lfStrikeOut) {
        int sy = baseline - face.strikeOffset();
        FillClipped(*s, clip, Span(x, sy, x + width, sy + face.lineThickness()), ink);
    }
    return width;
}

// Returns the first tab stop strictly to the right of x. With stops 100 and 150, x = 100 gives
// 150. Past the last stop it falls back on multiples of defaultWidth, and a single positive stop
// replaces that width.
int NextTabStop(int x, int tabCount, const int* tabStops, int defaultWidth) {
    if (tabCount == 1 && tabStops != nullptr && tabStops[0] > 0) {
        defaultWidth = tabStops[0];
    }
    if (tabCount > 1 && tabStops != nullptr) {
        for (int i = 0; i < tabCount; ++i) {
            if (tabStops[i] > x) {
                return tabStops[i];
            }
        }
    }
    // Keeps the division below from dividing by zero.
    if (defaultWidth <= 0) {
        defaultWidth = 1;
    }
    return (x / defaultWidth + 1) * defaultWidth;
}

}  // namespace gdi

using namespace gdi;

namespace {

// Draws or measures a text with tabs; returns MAKELONG(width, height).
DWORD TabbedRun(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                int tabOrigin, bool draw) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    // A negative count means that the text ends at its terminator, and a null text counts as
    // empty.
    count = text ? (count < 0 ? static_cast<int>(std::strlen(text)) : count) : 0;
    TEXTMETRIC tm = MetricsOf(*dc);
    int defaultWidth = 8 * tm.tmAveCharWidth;
    int width = 0;  // from x
    int start = 0;
    bool updateCp = draw && (dc->state.textAlign & TA_UPDATECP);
    // With TA_UPDATECP the current position takes the place of the x and y passed in. This happens
    // only when drawing, so measuring does not depend on it.
    if (updateCp) {
        x = dc->state.penPos.x;
        y = dc->state.penPos.y;
    }
    int dx = DevX(*dc, x), dy = DevY(*dc, y);
    if (draw && (dc->state.textAlign & TA_BASELINE) == TA_BASELINE) {
        dy -= tm.tmAscent;
    } else if (draw && (dc->state.textAlign & TA_BOTTOM)) {
        dy -= tm.tmHeight;
    }
    // The loop takes one step beyond the text to finish the last piece. The test of i < count
    // comes first, so text[count] is not read.
    for (int i = 0; i <= count; ++i) {
        if (i < count && text[i] != '\t') {
            continue;
        }
        RunStyle style;
        style.opaque = dc->state.bkMode == OPAQUE;
        int runWidth = draw ? DrawRun(*dc, dx + width, dy, text + start, i - start, style)
                            : RunWidth(*dc, text + start, i - start);
        width += runWidth;
        if (i < count) {
            // Stops are counted from tabOrigin, but width is counted from x, so the position is
            // converted there and back. With x = 10, width = 25, origin 0 and a single stop of 40,
            // the stop after 35 is 40 and next becomes 30.
            int next = NextTabStop(x + width - tabOrigin, tabCount, tabStops, defaultWidth) +
                       tabOrigin - x;
            // DrawRun has filled only the cell of its own piece, so the gap up to the tab stop is
            // filled here.
            if (draw && style.opaque) {
                SolidFill(*dc, SurfaceRect(dx + width, dy, dx + next, dy + tm.tmHeight),
                          DevicePixel(*dc, dc->state.bkColor));
            }
            width = next;
        }
        start = i + 1;
    }
    if (updateCp) {
        dc->state.penPos.x = static_cast<INT16>(x + width);
    }
    return MAKELONG(static_cast<WORD>(width), static_cast<WORD>(tm.tmHeight));
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    // A negative count becomes 0 first, because the cast to UINT would turn it into a huge one.
    return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(count, 0)), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (text == nullptr) {
        count = 0;
    }
    RECT clip{};
    if (rect != nullptr) {
        clip = DevRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    // The fill comes before the check for empty text, so a call with ETO_OPAQUE and no characters
    // still paints its rectangle.
    if (rect != nullptr && (options & ETO_OPAQUE)) {
        SolidFill(*dc, clip, DevicePixel(*dc, dc->state.bkColor));
    }
    if (count == 0) {
        return TRUE;
    }
    TEXTMETRIC tm = MetricsOf(*dc);
    int n = static_cast<int>(count);
    int width = 0;
    // The width must be known before drawing, since AlignRun shifts the start of centred and
    // right-aligned text by it.
    if (dx) {
        for (int i = 0; i < n; ++i) {
            width += dx[i];
        }
    } else {
        width = RunWidth(*dc, text, n);
    }
    bool updateCp = (dc->state.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = dc->state.penPos.x;
        y = dc->state.penPos.y;
    }
    int px = DevX(*dc, x), py = DevY(*dc, y);
    AlignRun(*dc, width, tm, px, py);
    RunStyle style;
    // A null clip tells RunClip to use the DC's clip list alone. Otherwise the style points at the
    // local rectangle, which outlives the DrawRun call.
    style.clip = rect != nullptr && (options & ETO_CLIPPED) ? &clip : nullptr;
    style.opaque = dc->state.bkMode == OPAQUE;
    style.dx = dx;
    DrawRun(*dc, px, py, text, n, style);
    if (updateCp) {
        dc->state.penPos.x = static_cast<INT16>(x + width);
    }
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    SIZE size{0, 0};
    if (!GetTextExtentPoint(hdc, text, count, &size)) {
        return 0;
    }
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr || size == nullptr) {
        return FALSE;
    }
    int n = text ? std::max(count, 0) : 0;
    size->cx = static_cast<INT16>(RunWidth(*dc, text, n));
    // The height is that of the font's cell, so it is the same for an empty text.
    size->cy = MetricsOf(*dc).tmHeight;
    return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops,
                   int tabOrigin) {
    return static_cast<LONG>(
        TabbedRun(hdc, x, y, text, count, tabCount, tabStops, tabOrigin, true));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops) {
    // Measures from position 0 with the tab origin at 0. With draw off, TabbedRun paints nothing
    // and leaves the current position alone.
    return TabbedRun(hdc, 0, 0, text, count, tabCount, tabStops, 0, false);
}
