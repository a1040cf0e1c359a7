// Device-dependent bitmaps: monochrome (1 bit per pixel) and colour.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_objects.h"

namespace gdi {

// Larger requests fail as an out-of-memory bitmap would on Windows.
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

// Answers 0 for a size that is not positive, is over the pixel limit or cannot be allocated. The
// product is formed in 64 bits, so large sizes cannot wrap past the limit check. Colour bitmaps
// start at depth 24, which CreateBitmap replaces with the depth asked for.
HBITMAP NewBitmap(int width, int height, bool mono, uint32_t fill) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxBitmapPixels) {
        return 0;
    }
    Object o;
    o.kind = ObjKind::Bitmap;
    try {
        o.bitmap = std::make_unique<BitmapObj>();
        o.bitmap->surface = Surface(width, height, fill);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    o.bitmap->mono = mono;
    o.bitmap->depth = mono ? 1 : 24;
    return NewObject(std::move(o));
}

namespace {

// Rows are padded to whole 16-bit words: 17 pixels at 1 bit take (17 + 15) / 16 * 2 = 4 bytes, and
// 3 pixels at 24 bits take 10.
int RowBytes(int width, int bpp) {
    return (width * bpp + 15) / 16 * 2;
}

// The leftmost pixel sits in the high bits: at 1 bit per pixel, x = 10 is byte 1 shifted right by
// 5; at 4 bits, an even x is the high nibble.
uint32_t ReadDevicePixel(const uint8_t* row, int x, int bpp) {
    switch (bpp) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0x00FFFFFF : 0;
        case 4:
            return VgaColor((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        case 24:
            return BgrPixel(row + 3 * static_cast<ptrdiff_t>(x));
        default:
            return BgrPixel(row + 4 * static_cast<ptrdiff_t>(x));
    }
}

// Compares squared distances in red, green and blue; the strict comparison lets the lowest index
// win a tie, and -1 marks that no colour has been measured yet.
int NearestVga(uint32_t p) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        uint32_t v = VgaColor(i);
        long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((v >> 16) & 0xFF);
        long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((v >> 8) & 0xFF);
        long db = static_cast<long>(p & 0xFF) - static_cast<long>(v & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The 1-bit and 4-bit cases only OR bits in, so the caller must clear the row first. In monochrome
// each colour other than black sets its bit, and at 32 bits the fourth byte is left as it was.
void WriteDevicePixel(uint8_t* row, int x, int bpp, uint32_t p) {
    switch (bpp) {
        case 1:
            if (p & 0x00FFFFFF) {
                row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
            return;
        case 4:
            row[x >> 1] |= static_cast<uint8_t>(NearestVga(p) << ((x & 1) ? 0 : 4));
            return;
        default: {
            uint8_t* q = row + static_cast<ptrdiff_t>(bpp / 8) * x;
            q[0] = p & 0xFF;
            q[1] = (p >> 8) & 0xFF;
            q[2] = (p >> 16) & 0xFF;
            return;
        }
    }
}

bool SupportedDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 24 || bpp == 32;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    int bpp = static_cast<int>(planes * bitsPerPixel);
    if (!SupportedDepth(bpp)) {
        return 0;
    }
    HBITMAP h = NewBitmap(width, height, bpp == 1, 0);
    // The depth must be set before SetBitmapBits runs, since that takes its row size and pixel
    // format from it.
    if (BitmapObj* b = FindBitmap(h)) {
        b->depth = bpp;
    }
    if (h != 0 && bits != nullptr) {
        // The size passed covers the whole image, so the caller's buffer must hold RowBytes times
        // height bytes, padding included.
        SetBitmapBits(h, static_cast<DWORD>(RowBytes(width, bpp) * height), bits);
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (bm == nullptr) {
        return 0;
    }
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DCObj* dc = FindDC(hdc);
    if (dc == nullptr) {
        return 0;
    }
    // A memory DC that still holds its 1 x 1 bitmap is monochrome, so its
    // compatible bitmaps are too.
    // A zero size gives a 1 x 1 monochrome bitmap, as on Windows.
    if (width == 0 || height == 0) {
        return NewBitmap(1, 1, true, 0);
    }
    return NewBitmap(width, height, IsMonoDC(*dc), 0);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) {
    HBITMAP h = CreateCompatibleBitmap(hdc, width, height);
    if (BitmapObj* b = FindBitmap(h)) {
        b->discardable = true;
    }
    return h;
}

// Copies whole rows from the top and ignores a partial one: 5 bytes for a 16-pixel-wide monochrome
// bitmap fill 2 rows and answer 4. Rows beyond the data keep their pixels. The zero-width check
// also keeps the row size from being 0 in the division below.
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr || bits == nullptr || b->surface.width == 0) {
        return 0;
    }
    int bpp = b->mono ? 1 : b->depth;
    int rowBytes = RowBytes(b->surface.width, bpp);
    int rows = std::min<long long>(b->surface.height, size / static_cast<DWORD>(rowBytes));
    const auto* data = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < b->surface.width; ++x) {
            b->surface.row(y)[x] = ReadDevicePixel(row, x, bpp);
        }
    }
    return rows * rowBytes;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr || bits == nullptr || size <= 0 || b->surface.width == 0) {
        return 0;
    }
    int bpp = b->mono ? 1 : b->depth;
    int rowBytes = RowBytes(b->surface.width, bpp);
    int rows = std::min<long long>(b->surface.height, size / rowBytes);
    auto* data = static_cast<uint8_t*>(bits);
    // WriteDevicePixel relies on this clearing; it also makes the row padding and the unused
    // fourth byte of 32-bit pixels come out as 0.
    std::memset(data, 0, static_cast<size_t>(rows) * rowBytes);
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < b->surface.width; ++x) {
            uint32_t p = b->surface.row(y)[x];
            WriteDevicePixel(row, x, bpp, p);
        }
    }
    return rows * rowBytes;
}

// Only stores a pair of numbers with the bitmap; its pixels and real size do not change. Both are
// cut to 16 bits, and the previous pair is answered with x in the low word and y in the high word.
DWORD SetBitmapDimension(HBITMAP bitmap, int x, int y) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr) {
        return 0;
    }
    DWORD previous = MAKELONG(static_cast<WORD>(b->dimension.x), static_cast<WORD>(b->dimension.y));
    b->dimension = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    return previous;
}

// 0 means either an unknown handle or a stored dimension of 0 by 0; the caller cannot tell them
// apart.
DWORD GetBitmapDimension(HBITMAP bitmap) {
    BitmapObj* b = FindBitmap(bitmap);
    return b ? MAKELONG(static_cast<WORD>(b->dimension.x), static_cast<WORD>(b->dimension.y)) : 0;
}
