/*
 * Makes, counts and deletes the drawing objects that toolbars share. The memory contexts with the
 * mask and the dither brush have separate counts, and a failed creation leaves its count as it
 * was, so only a successful call is owed a release. RefreshColours compares the system colours
 * with the last set it saw; on a change it has the brush remade, without a new share, and moves
 * wColourChanges on.
 */
#include "controls/toolbar/shared_objects.h"

#include <array>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace tbctl {

COLORREF rgbFace = 0;
COLORREF rgbShadow = 0;
COLORREF rgbHilight = 0;
COLORREF rgbFrame = 0;
HBRUSH hbrDither = 0;
int iDitherCount = 0;
HDC hdcGlyphs = 0;
HDC hdcMono = 0;
HBITMAP hbmMono = 0;
HBITMAP hbmDefault = 0;
int iInitCount = 0;
int nSelectedBM = -1;
WORD wColourChanges = 0;

namespace {

// All bits set, so that the first refresh always counts as a change.
std::array<COLORREF, 4> lastColours = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// Also clears up after a half-done INITGLOBALOBJECTS, hence the test of each handle. The mask is
// taken out of hdcMono first, because a bitmap still selected into a context cannot be deleted.
void DeleteGlobalObjects() {
    if (hdcMono != 0 && hbmDefault != 0) {
        SelectObject(hdcMono, hbmDefault);
    }
    if (hdcMono != 0) {
        DeleteDC(hdcMono);
    }
    if (hdcGlyphs != 0) {
        DeleteDC(hdcGlyphs);
    }
    if (hbmMono != 0) {
        DeleteObject(hbmMono);
    }
    hdcMono = hdcGlyphs = 0;
    hbmMono = hbmDefault = 0;
}

// RGBQUAD stores blue first: COLORREF 0x00112233 (red 0x33) becomes the bytes 11 22 33 00.
RGBQUAD Quad(COLORREF c) {
    return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

// The dither bitmap's description: header, two colours, eight 4-byte rows.
struct DitherDib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
    // Eight one-bit pixels fill one byte, but DIB rows are padded to four.
    BYTE rows[8][4];
};

}  // namespace

BOOL INITGLOBALOBJECTS() {
    if (iInitCount > 0) {
        ++iInitCount;
        return 1;
    }
    hdcGlyphs = CreateCompatibleDC(0);
    hdcMono = CreateCompatibleDC(0);
    hbmMono = CreateBitmap(kMaskWidth, kMaskHeight, 1, 1, nullptr);
    if (hdcGlyphs == 0 || hdcMono == 0 || hbmMono == 0) {
        DeleteGlobalObjects();
        return 0;
    }
    hbmDefault = SelectObject(hdcMono, hbmMono);
    iInitCount = 1;
    return 1;
}

void FREEGLOBALOBJECTS() {
    if (iInitCount <= 0) {
        return;
    }
    if (--iInitCount == 0) {
        DeleteGlobalObjects();
    }
}

HBITMAP CREATEDITHERBITMAP() {
    // GHND zeroes the block, which covers the header fields not set below and the row padding.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DitherDib));
    if (block == 0) {
        return 0;
    }
    auto* dib = static_cast<DitherDib*>(GlobalLock(block));
    if (dib == nullptr) {
        GlobalFree(block);
        return 0;
    }
    dib->header.biSize = sizeof(BITMAPINFOHEADER);
    dib->header.biWidth = 8;
    dib->header.biHeight = 8;
    dib->header.biPlanes = 1;
    dib->header.biBitCount = 1;
    dib->header.biCompression = BI_RGB;
    dib->colours[0] = Quad(GetSysColor(COLOR_BTNFACE));
    dib->colours[1] = Quad(GetSysColor(COLOR_BTNHIGHLIGHT));
    for (int y = 0; y < 8; ++y) {
        // 0xAA and 0x55 are opposite alternating bit patterns; set bits take colours[1], the
        // highlight, so the rows form a checkerboard.
        dib->rows[y][0] = (y % 2 == 0) ? 0xAA : 0x55;
    }
    HDC screen = GetDC(0);
    HBITMAP bitmap =
        CreateDIBitmap(screen, &dib->header, CBM_INIT, dib->rows,
                       reinterpret_cast<const BITMAPINFO*>(&dib->header), DIB_RGB_COLORS);
    ReleaseDC(0, screen);
    GlobalUnlock(block);
    GlobalFree(block);
    return bitmap;
}

BOOL CREATEDITHERBRUSH(int rebuild) {
    // With no share outstanding there is nothing to remake, and that counts as success.
    if (rebuild != 0 && iDitherCount == 0) {
        return 1;
    }
    if (rebuild == 0 && iDitherCount > 0) {
        ++iDitherCount;
        return 1;
    }
    HBITMAP bitmap = CREATEDITHERBITMAP();
    if (bitmap == 0) {
        return 0;
    }
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The pattern brush keeps its own copy, so the bitmap can go whether or not the brush was
    // made.
    DeleteObject(bitmap);
    if (brush == 0) {
        return 0;
    }
    if (hbrDither != 0) {
        DeleteObject(hbrDither);
    }
    hbrDither = brush;
    if (rebuild == 0) {
        iDitherCount = 1;
    }
    return 1;
}

BOOL FREEDITHERBRUSH() {
    if (iDitherCount <= 0) {
        return 0;
    }
    if (--iDitherCount > 0) {
        return 0;
    }
    DeleteObject(hbrDither);
    hbrDither = 0;
    return 1;
}

bool RefreshColours() {
    rgbFace = GetSysColor(COLOR_BTNFACE);
    rgbShadow = GetSysColor(COLOR_BTNSHADOW);
    rgbHilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    rgbFrame = GetSysColor(COLOR_WINDOWFRAME);
    const std::array<COLORREF, 4> now = {rgbFace, rgbShadow, rgbHilight, rgbFrame};
    if (now == lastColours) {
        return false;
    }
    lastColours = now;
    CREATEDITHERBRUSH(1);
    ++wColourChanges;
    return true;
}

void PATB(HDC hdc, int x, int y, int width, int height, COLORREF color) {
    RECT r{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + width),
           static_cast<INT16>(y + height)};
    SetBkColor(hdc, color);
    // With no characters to draw, ETO_OPAQUE just fills the rectangle with the background colour,
    // which stays changed in hdc afterwards.
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

}  // namespace tbctl
