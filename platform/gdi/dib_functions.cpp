// Creating bitmaps from DIBs and drawing DIBs onto DCs.
#include <algorithm>
#include <cstring>

#include "platform/gdi/blit.h"
#include "platform/gdi/dib.h"

using namespace gdi;

namespace {

// Moves pixels between DIBs in caller memory and bitmaps or device contexts. Incoming DIBs are
// first decoded into a temporary Surface of the DIB's own size, which is then copied into a bitmap
// pixel by pixel or handed to Blit as a source. CreateDIBitmap builds on SetDIBits, while
// GetDIBits goes the other way and encodes a bitmap's rows itself. Surfaces keep their top row
// first, so each function converts from scan numbers, which in a bottom-up DIB start at the last
// row.
BlitSource ImageSource(const Surface& image) {
    BlitSource s;
    s.surface = &image;
    return s;
}

// Decodes scans [startScan, startScan + scanLines) of a DIB into an image of
// the DIB's size; returns the number of rows decoded, 0 for an unusable DIB.
int DecodeScans(const BITMAPINFO* info, const void* bits, UINT usage, UINT startScan,
                UINT scanLines, DIBFormat& f, Surface& image) {
    if (!ReadDIBFormat(info, f)) {
        return 0;
    }
    image = Surface(f.width, f.height);
    // A scan number or count too large for int turns negative here, and DecodeDIBRows answers that
    // with 0 rows.
    return DecodeDIBRows(info, f, bits, usage, static_cast<int>(startScan),
                         static_cast<int>(scanLines), image);
}

}  // namespace

// The size comes from `header`, while the pixels are described separately by `info`. Without
// CBM_INIT the bitmap is returned unfilled and `bits` and `info` are not looked at.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    DIBFormat f;
    // The cast is enough because ReadDIBFormat reads header fields only and doesn't touch the
    // colour table.
    if (!ReadDIBFormat(reinterpret_cast<const BITMAPINFO*>(header), f)) {
        return 0;
    }
    DCObj* dc = FindDC(hdc);
    bool mono = dc != nullptr && IsMonoDC(*dc);
    HBITMAP h = NewBitmap(f.width, f.height, mono, 0);
    if (h == 0 || !(init & CBM_INIT)) {
        return h;
    }
    // The caller never sees the handle when filling fails, so the new bitmap has to be deleted
    // here.
    if (SetDIBits(hdc, h, 0, static_cast<UINT>(f.height), bits, info, usage) == 0) {
        DeleteObject(h);
        return 0;
    }
    return h;
}

// Returns the number of scans decoded, which can exceed the rows copied when the bitmap is smaller
// than the DIB.
int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    BitmapObj* b = FindBitmap(bitmap);
    DIBFormat f;
    Surface image;
    int rows = b ? DecodeScans(info, bits, usage, startScan, scanLines, f, image) : 0;
    if (rows == 0) {
        return 0;
    }
    // Scans count from the bottom of a bottom-up DIB.
    int first =
        f.topDown ? static_cast<int>(startScan) : f.height - static_cast<int>(startScan) - rows;
    // The DIB may be a different size than the bitmap: copy the overlap.
    int w = std::min(f.width, b->surface.width);
    for (int y = first; y < first + rows && y < b->surface.height; ++y) {
        for (int x = 0; x < w; ++x) {
            // DIB colours on a monochrome bitmap take the nearest of black and white.
            uint32_t p = image.row(y)[x];
            b->surface.row(y)[x] = b->mono ? MonoOf(p) : p;
        }
    }
    return rows;
}

// Works in two modes. With no buffer or a zero bit count it fills in the header and returns the
// height; otherwise it writes the requested scans as 1, 24 or 32 bits per pixel and returns how
// many. Row length follows the bitmap's width, not biWidth, so `bits` must have room for that many
// bytes per scan.
int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    BitmapObj* b = FindBitmap(bitmap);
    if (b == nullptr || info == nullptr || info->bmiHeader.biSize < 40) {
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    if (bits == nullptr || bpp == 0) {
        // Describe the bitmap.
        h.biWidth = b->surface.width;
        h.biHeight = b->surface.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->mono ? 1 : 24);
        h.biCompression = BI_RGB;
        // A monochrome bitmap of 10 by 10 needs (10 + 31) / 32 = 1 word, or 4 bytes, per row and
        // 40 bytes in total.
        h.biSizeImage =
            static_cast<DWORD>((b->surface.width * h.biBitCount + 31) / 32 * 4 * b->surface.height);
        return b->surface.height;
    }
    if ((bpp != 1 && bpp != 24 && bpp != 32) || usage != DIB_RGB_COLORS) {
        return 0;
    }
    if (bpp == 1) {
        // Matches the bits written below, where a set bit stands for white.
        info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        // The second entry follows the first in the caller's table.
        (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
    }
    int height = b->surface.height;
    int width = b->surface.width;
    size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    int start = static_cast<int>(startScan);
    int rows = std::min(static_cast<int>(scanLines), height - start);
    if (start < 0 || rows <= 0) {
        return 0;
    }
    // Only the sign of biHeight matters here: negative puts the top row first.
    bool topDown = h.biHeight < 0;
    auto* out = static_cast<uint8_t*>(bits);
    for (int k = 0; k < rows; ++k) {
        int scan = start + k;
        int y = topDown ? scan : height - 1 - scan;
        uint8_t* row = out + static_cast<size_t>(k) * stride;
        // Clearing the row first gives zero padding, lets the monochrome branch set only the white
        // bits, and leaves the fourth byte of 32-bit pixels at 0.
        std::memset(row, 0, stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = b->surface.row(y)[x];
            if (bpp == 1) {
                if (MonoOf(p)) {
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                }
            } else {
                uint8_t* q = row + static_cast<ptrdiff_t>(bpp / 8) * x;
                q[0] = p & 0xFF;
                q[1] = (p >> 8) & 0xFF;
                q[2] = (p >> 16) & 0xFF;
            }
        }
    }
    return rows;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    DCObj* dc = FindDC(hdc);
    DIBFormat f;
    if (dc == nullptr || !ReadDIBFormat(info, f)) {
        return 0;
    }
    Surface image;
    if (!DecodeDIB(info, bits, usage, image)) {
        return 0;
    }
    FoldMirror(xDest, widthDest, xSrc, widthSrc);
    FoldMirror(yDest, heightDest, ySrc, heightSrc);
    // The source y of a bottom-up DIB counts from its bottom edge.
    int top = f.topDown ? ySrc : f.height - ySrc - heightSrc;
    if (!f.topDown && heightSrc < 0) {
        top = f.height - ySrc;
    }
    RECT r = DevRect(*dc, xDest, yDest, xDest + widthDest, yDest + heightDest);
    BlitSource src = ImageSource(image);
    if (!Blit(*dc, r, &src, xSrc, top, widthSrc, heightSrc, rop)) {
        return 0;
    }
    // The result is the source height without its sign, not the number of rows drawn.
    return heightSrc < 0 ? -heightSrc : heightSrc;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    DCObj* dc = FindDC(hdc);
    DIBFormat f;
    Surface image;
    // `image` has the full DIB size even when only some scans are supplied, so the source
    // coordinates below refer to the whole DIB.
    int rows = dc ? DecodeScans(info, bits, usage, startScan, scanLines, f, image) : 0;
    if (rows == 0) {
        return 0;
    }
    int top = f.topDown ? ySrc : f.height - ySrc - height;
    RECT r = DevRect(*dc, xDest, yDest, xDest + width, yDest + height);
    BlitSource src = ImageSource(image);
    Blit(*dc, r, &src, xSrc, top, width, height, SRCCOPY);
    // Reports the scans decoded; the result of Blit doesn't affect it.
    return rows;
}
