// Brushes and pens, and the brush pixels that fills combine.
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_objects.h"

namespace gdi {
namespace {

// Builds brush and pen objects and produces the brush pixels that rops consume. The Create
// functions check their input, fill in a BrushObj or PenObj and register it with NewObject, which
// yields the handle. Patterned brushes are reduced to an 8 x 8 tile at creation, while the DC's
// colours and brush origin are applied only when BrushRow runs. One brush can therefore look
// different on two DCs, or on the same DC after its text or background colour changes.
HBRUSH NewBrush(std::unique_ptr<BrushObj> brush) {
    Object o;
    o.kind = ObjKind::Brush;
    o.brush = std::move(brush);
    return NewObject(std::move(o));
}

// Rows of the six hatch styles, bit 7 = leftmost pixel.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Pattern position of surface coordinate v for a brush origin o.
inline int PatIndex(int v, int o) {
    // The remainder of a negative number is negative in C++, hence the second step. For v = 2 and
    // o = 5, -3 % 8 is -3, and adding 8 gives position 5.
    return ((v - o) % 8 + 8) % 8;
}

// The 8 x 8 tile of a brush: the top-left pixels of `image`, which repeats
// when it is smaller.
Surface Tile(const Surface& image) {
    Surface tile(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The remainders repeat a small image and need both of its sizes above zero, which the
            // callers check first.
            tile.row(y)[x] = image.at(x % image.width, y % image.height);
        }
    }
    return tile;
}

}  // namespace

// Writes n pixels for surface row y starting at surface column x0; out must have room for them.
// False means that the brush paints nothing, and out is then left unwritten.
bool BrushRow(DCObj& dc, int y, int x0, int n, uint32_t* out) {
    BrushObj* b = FindBrush(dc.state.brush);
    // The selected handle may no longer name a brush, since DeleteObject does not check whether a
    // brush is selected; white stands in for it.
    if (b == nullptr) {
        b = FindBrush(Stock(WHITE_BRUSH));
    }
    bool mono = IsMonoDC(dc);
    switch (b->log.lbStyle) {
        case BS_NULL:
            return false;
        case BS_SOLID: {
            uint32_t p = DevicePixel(dc, b->log.lbColor);
            for (int i = 0; i < n; ++i) {
                out[i] = p;
            }
            return true;
        }
        default:
            break;
    }
    // PatIndex yields 0 to 7 in both directions, so only a full 8 x 8 tile can be indexed below.
    if (b->pattern.width != 8 || b->pattern.height != 8) {
        return false;
    }
    const uint32_t* row = b->pattern.row(PatIndex(y, dc.state.brushOrg.y));
    uint32_t fg = 0, bg = 0;
    if (b->log.lbStyle == BS_HATCHED) {
        fg = DevicePixel(dc, b->log.lbColor);
        // Clear hatch pixels are painted in the background colour; the DC's bkMode is not
        // consulted here.
        bg = DevicePixel(dc, dc.state.bkColor);
    } else if (b->monoPattern) {
        fg = DevicePixel(dc, dc.state.textColor);  // bit 0
        bg = DevicePixel(dc, dc.state.bkColor);    // bit 1
    }
    for (int i = 0; i < n; ++i) {
        uint32_t p = row[PatIndex(x0 + i, dc.state.brushOrg.x)];
        if (b->log.lbStyle == BS_HATCHED) {
            out[i] = p ? fg : bg;
        } else if (b->monoPattern) {
            // A monochrome pattern holds no colours of its own: nonzero pixels take the background
            // colour and zero pixels the text colour, as in a monochrome to colour blit.
            out[i] = p ? bg : fg;
        } else {
            out[i] = mono ? MonoOf(p) : p;
        }
    }
    return true;
}

}  // namespace gdi

using namespace gdi;

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->log.lbStyle = BS_SOLID;
    b->log.lbColor = color & 0x00FFFFFF;
    return NewBrush(std::move(b));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
    // The style also indexes kHatch below, so the range check keeps that access within its six
    // entries.
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) {
        return 0;
    }
    auto b = std::make_unique<BrushObj>();
    b->log.lbStyle = BS_HATCHED;
    b->log.lbColor = color & 0x00FFFFFF;
    b->log.lbHatch = static_cast<INT16>(style);
    b->pattern = Surface(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 is the leftmost pixel, so column x is found by shifting right by 7 - x. In row
            // 1 of the forward diagonal, 0x40 shifted by 6 leaves 1, which sets pixel (1, 1).
            b->pattern.row(y)[x] = (kHatch[style][y] >> (7 - x)) & 1 ? 0x00FFFFFF : 0;
        }
    }
    return NewBrush(std::move(b));
}

// The brush takes a copy of the bitmap's top-left 8 x 8 pixels (a smaller
// bitmap repeats), so the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObj* bm = FindBitmap(bitmap);
    if (bm == nullptr || bm->surface.width <= 0 || bm->surface.height <= 0) {
        return 0;
    }
    auto b = std::make_unique<BrushObj>();
    b->log.lbStyle = BS_PATTERN;
    // The bitmap's handle is kept in the log for GetObject; drawing uses only the tile.
    b->log.lbHatch = static_cast<INT16>(bitmap);
    b->monoPattern = bm->mono;
    b->pattern = Tile(bm->surface);
    return NewBrush(std::move(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    Surface image;
    if (!DecodePackedDIB(packedDib, usage, image) || image.width <= 0 || image.height <= 0) {
        return 0;
    }
    auto b = std::make_unique<BrushObj>();
    b->log.lbStyle = BS_DIBPATTERN;
    // For this style lbColor carries the usage value passed in, not a colour.
    b->log.lbColor = usage;
    b->pattern = Tile(image);
    return NewBrush(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr) {
        return 0;
    }
    switch (brush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(brush->lbColor);
        case BS_HATCHED:
            return CreateHatchBrush(brush->lbHatch, brush->lbColor);
        case BS_PATTERN:
            // For this style lbHatch is read as a bitmap handle, so that bitmap must still exist
            // at this moment.
            return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
        case BS_NULL: {
            auto b = std::make_unique<BrushObj>();
            b->log.lbStyle = BS_NULL;
            return NewBrush(std::move(b));
        }
        // Other styles, BS_DIBPATTERN among them, are refused with 0.
        default:
            return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        return 0;
    }
    Object o;
    o.kind = ObjKind::Pen;
    o.pen = std::make_unique<PenObj>();
    o.pen->log.lopnStyle = static_cast<UINT>(style);
    // Widths below 1 become 1. Only x carries the width, which is why CreatePenIndirect reads
    // lopnWidth.x alone.
    o.pen->log.lopnWidth = POINT{static_cast<INT16>(width < 1 ? 1 : width), 0};
    o.pen->log.lopnColor = color & 0x00FFFFFF;
    return NewObject(std::move(o));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr) {
        return 0;
    }
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
