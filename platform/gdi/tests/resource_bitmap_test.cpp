// Bitmap resources: LoadBitmap, and a locked resource used as a packed DIB
// whose colour table is changed before drawing (as the toolbar maps colours).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/tests/canvas.h"
#include "platform/kernel/kernel.h"

namespace {

// The fixture strip's top row: black, dark grey, light grey, white, blue,
// magenta, red, yellow.
constexpr uint32_t kTopRow[8] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
                                 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00};

TEST(ResourceBitmaps, LoadBitmapByNumberAndByName) {
    // MAKEINTRESOURCE packs a number into a string pointer, so the one loop puts both lookup forms
    // through the same checks.
    for (LPCSTR name : {MAKEINTRESOURCE(100), static_cast<LPCSTR>("strip")}) {
        HBITMAP b = LoadBitmap(GetProgramInstance(), name);
        ASSERT_NE(b, 0);
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 8);
        EXPECT_EQ(bm.bmHeight, 2);
        EXPECT_FALSE(IsMonochromeBitmap(b));
        const Surface& s = *SurfaceOfBitmap(b);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(s.at(x, 0), kTopRow[x]) << "column " << x;
        }
        EXPECT_EQ(s.at(0, 1), 0xFFFFFFu) << "bottom row, stored first";
        DeleteObject(b);
    }
    // A number with no matching resource must give 0, which the caller can test for, and not an
    // empty bitmap.
    EXPECT_EQ(LoadBitmap(GetProgramInstance(), MAKEINTRESOURCE(999)), 0);
}

TEST(ResourceBitmaps, ColourTableOfALockedStripIsMappedBeforeDrawing) {
    HINSTANCE inst = GetProgramInstance();
    HRSRC found = FindResource(inst, MAKEINTRESOURCE(100), RT_BITMAP);
    ASSERT_NE(found, 0);
    HGLOBAL block = LoadResource(inst, found);
    auto* dib = static_cast<uint8_t*>(LockResource(block));
    ASSERT_NE(dib, nullptr);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib);
    // The colour table starts straight after the header, whose own biSize gives the distance.
    auto* table = reinterpret_cast<RGBQUAD*>(dib + header->biSize);
    // Blue (table entry 12) becomes the selection colour, dark blue.
    table[12] = RGBQUAD{128, 0, 0, 0};
    // The pixels follow a full table of four-byte entries. At 4 bits per pixel that is 40 + 16 * 4
    // = 104 bytes from the start.
    const uint8_t* bits = dib + 40 + (static_cast<size_t>(1) << header->biBitCount) * 4;
    Canvas c(8, 2);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 8, 2, 0, 0, 8, 2, bits, reinterpret_cast<BITMAPINFO*>(dib),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    // RGBQUAD stores blue first, so {128, 0, 0, 0} reads back as 0x000080. Column 4 is the blue
    // one in kTopRow.
    EXPECT_EQ(c.at(4, 0), 0x000080u);
    EXPECT_EQ(c.at(5, 0), 0xFF00FFu) << "other colours unchanged";
    UnlockResource(block);
    FreeResource(block);
}

TEST(ResourceBitmaps, DibPatternBrushFromAGlobalBlock) {
    struct {
        // One bit per pixel and 8 pixels per row need one byte, but DIB rows are padded to four,
        // hence 8 * 4 = 32 bytes of bits.
        BITMAPINFOHEADER h{40, 8, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
        RGBQUAD colors[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
        uint8_t bits[32] = {};
    } dib;
    for (int row = 0; row < 8; ++row) {
        // 0xAA is 10101010 with the leftmost pixel in the high bit, so even columns take entry 1
        // (green) and odd columns entry 0 (red).
        dib.bits[static_cast<size_t>(row) * 4] = 0xAA;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(dib));
    ASSERT_NE(block, 0);
    std::memcpy(GlobalLock(block), &dib, sizeof(dib));
    GlobalUnlock(block);
    HBRUSH brush = CreateDIBPatternBrush(block, DIB_RGB_COLORS);
    // The block goes before the brush is first used, so the brush has to hold its own copy of the
    // pattern.
    GlobalFree(block);
    ASSERT_NE(brush, 0);
    Canvas c(2, 1);
    HGDIOBJ old = SelectObject(c.dc, brush);
    PatBlt(c.dc, 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(c.at(0, 0), 0x00FF00u);
    EXPECT_EQ(c.at(1, 0), 0xFF0000u);
    // The brush must be out of the DC before it is deleted.
    SelectObject(c.dc, old);
    DeleteObject(brush);
    EXPECT_EQ(CreateDIBPatternBrush(0, DIB_RGB_COLORS), 0);
}

}  // namespace
