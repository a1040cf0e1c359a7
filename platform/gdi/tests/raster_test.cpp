// Raster operations and colour conversions of BitBlt, PatBlt and DIBs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gdi/tests/canvas.h"

namespace {

// Pattern, source and destination with the bits of every (P, S, D) minterm:
// applying any operation to them yields its own truth table in each channel.
constexpr uint32_t P = 0xF0F0F0, S = 0xCCCCCC, D = 0xAAAAAA;

// Checks raster operations, mono and colour conversion, bitmap lifetime, DIB decoding and toolbar
// glyph drawing by comparing single pixels with hand-worked values. Most tests fill a source
// Canvas, blit or paint into a second one and read that back. A RopCase pairs an operation code
// with a formula over pattern, source and destination, and one loop runs the whole table. Colours
// given as RGB values and pixels written as 0x00RRGGBB are compared throughout, so red is RGB(255,
// 0, 0) on one side and 0xFF0000 on the other.
struct RopCase {
    const char* name;
    DWORD rop;
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> expected;
};

// For 0x00B8074A the formula gives (0xCC & 0xAA) | (0x33 & 0xF0) = 0x88 | 0x30 = 0xB8 in each
// channel, the same byte as in the code itself. For 0x00E20746 it is 0xC0 | 0x22 = 0xE2.
TEST(RasterOps, EveryOperationMatchesItsBooleanFormula) {
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
        // Brush where the mask is black, destination where it is white.
        {"0x00B8074A", 0x00B8074A,
         [](uint32_t p, uint32_t s, uint32_t d) { return (s & d) | (~s & p); }},
        // Brush where the mask is white, destination where it is black.
        {"0x00E20746", 0x00E20746,
         [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }},
        {"0x008800C6", 0x008800C6, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"0x00960169 (P^S^D)", 0x00960169,
         [](uint32_t p, uint32_t s, uint32_t d) { return p ^ s ^ d; }},
    };
    Canvas src(4, 2), dst(4, 2);
    src.fill(S);
    // The brush has to give the pixel P; with three equal channels the byte order of a COLORREF
    // makes no difference.
    HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    for (const RopCase& c : cases) {
        // Refilled for each case, because many operations read the destination and would otherwise
        // see the last result.
        dst.fill(D);
        // Covers columns 1 and 2 of 4, which leaves columns 0 and 3 to show any write outside the
        // rectangle.
        ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
        // The formulas that use ~ also set the top byte, which a pixel does not have.
        EXPECT_EQ(dst.at(1, 1), c.expected(P, S, D) & 0xFFFFFF) << c.name;
        EXPECT_EQ(dst.at(0, 0), D) << c.name << ": outside the rectangle";
        EXPECT_EQ(dst.at(3, 1), D) << c.name << ": outside the rectangle";
    }
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

TEST(RasterOps, PatBltRefusesOperationsThatNeedASourceAndBitBltNeedsASourceDC) {
    Canvas dst(2, 2);
    EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, 0, 0, 0, SRCAND));
    // Inverting 0x123456 within 24 bits gives 0xEDCBA9.
    dst.fill(0x123456);
    EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 2, 2, DSTINVERT));
    EXPECT_EQ(dst.at(1, 1), 0xEDCBA9u);
}

TEST(RasterOps, OverlappingBlitWithinOneBitmapCopiesTheOriginalPixels) {
    Canvas c(1, 6);
    for (int y = 0; y < 6; ++y) {
        c.surface().row(y)[0] = static_cast<uint32_t>(y);
    }
    // Moves rows 0 to 3 down by two. A plain top-down copy would read rows 2 and 3 after
    // overwriting them and end in 0, 1 instead of 2, 3.
    ASSERT_TRUE(BitBlt(c.dc, 0, 2, 1, 4, c.dc, 0, 0, SRCCOPY));
    const uint32_t expected[6] = {0, 1, 0, 1, 2, 3};
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(c.at(0, y), expected[y]) << "row " << y;
    }
}

TEST(MonoConversion, ColourToMonoTurnsTheSourceBackgroundWhiteAndAllElseBlack) {
    Canvas colour(3, 1), mono(3, 1, true);
    colour.surface().row(0)[0] = 0xC0C0C0;  // button face
    colour.surface().row(0)[1] = 0x000000;
    colour.surface().row(0)[2] = 0xFFFFFF;
    // The source DC's background colour decides which pixels turn white, so it is set on colour.dc
    // and not on the mono one.
    SetBkColor(colour.dc, RGB(192, 192, 192));
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mono.at(1, 0), 0u);
    EXPECT_EQ(mono.at(2, 0), 0u) << "white is not the background colour, so it turns black";

    // The mask step of a toolbar glyph: OR in a second pass keyed on white.
    SetBkColor(colour.dc, RGB(255, 255, 255));
    // Keyed on white, the source reads as 0, 0, 1. ORed into the 1, 0, 0 from the first pass, that
    // gives 1, 0, 1.
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCPAINT));
    EXPECT_EQ(mono.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mono.at(1, 0), 0u);
    EXPECT_EQ(mono.at(2, 0), 0xFFFFFFu);
}

// A 0 bit becomes the text colour and a 1 bit the background colour, both taken from the
// destination DC.
TEST(MonoConversion, MonoToColourTakesTheDestinationTextAndBackgroundColours) {
    Canvas mono(2, 1, true), colour(2, 1);
    mono.surface().row(0)[0] = 0;
    mono.surface().row(0)[1] = 0xFFFFFF;
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    SetTextColor(mono.dc, RGB(0, 255, 0));  // the source's colours do not count
    ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(colour.at(0, 0), 0xFF0000u);
    EXPECT_EQ(colour.at(1, 0), 0x0000FFu);
}

TEST(MonoConversion, MemoryDCsStartMonochromeAndMakeMonochromeCompatibleBitmaps) {
    HDC mem = CreateCompatibleDC(0);
    // No bitmap has been selected yet, so the DC's initial monochrome one sets the format.
    HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
    EXPECT_TRUE(IsMonochromeBitmap(mono));
    HBITMAP empty = CreateCompatibleBitmap(mem, 0, 5);
    EXPECT_TRUE(IsMonochromeBitmap(empty)) << "a zero size gives a 1 x 1 monochrome bitmap";
    EXPECT_EQ(SurfaceOfBitmap(empty)->width, 1);
    DeleteObject(empty);
    BITMAP bm{};
    ASSERT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 8 pixels at 1 bit take one byte, rounded up to a 16-bit boundary.
    EXPECT_EQ(bm.bmWidthBytes, 2);

    HBITMAP colour = CreateBitmap(4, 4, 1, 24, nullptr);
    HGDIOBJ first = SelectObject(mem, colour);
    EXPECT_NE(first, 0);
    // The same DC now holds a colour bitmap, so compatible bitmaps follow that format.
    HBITMAP colourCompatible = CreateCompatibleBitmap(mem, 8, 8);
    EXPECT_FALSE(IsMonochromeBitmap(colourCompatible));
    EXPECT_EQ(SelectObject(mem, first), colour);

    // A bitmap lives in one DC at a time.
    HDC other = CreateCompatibleDC(0);
    SelectObject(mem, colour);
    // mem still holds the bitmap, so the second DC is refused and gets 0.
    EXPECT_EQ(SelectObject(other, colour), 0);
    DeleteDC(other);
    DeleteDC(mem);
    for (HBITMAP b : {mono, colour, colourCompatible}) {
        EXPECT_TRUE(DeleteObject(b));
    }
}

TEST(MonoConversion, DeletingASelectedBitmapWaitsUntilItsDCLetsGo) {
    // Taken before anything is created, so the last check shows that neither the DC nor the bitmap
    // is left over.
    int before = GdiObjectCount();
    HDC mem = CreateCompatibleDC(0);
    HBITMAP b = CreateBitmap(2, 2, 1, 1, nullptr);
    SelectObject(mem, b);
    // Reports success at once, but the pixels stay until DeleteDC releases them; after that the
    // handle finds nothing.
    EXPECT_TRUE(DeleteObject(b));
    ASSERT_NE(SurfaceOfDC(mem), nullptr);
    EXPECT_TRUE(PatBlt(mem, 0, 0, 2, 2, WHITENESS)) << "the DC still draws on it";
    DeleteDC(mem);
    EXPECT_EQ(SurfaceOfBitmap(b), nullptr);
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(MonoConversion, DiscardedBitmapsCannotBeSelectedButKeepTheirSize) {
    HDC mem = CreateCompatibleDC(0);
    HBITMAP held = CreateDiscardableBitmap(mem, 4, 4);
    HBITMAP idle = CreateDiscardableBitmap(mem, 6, 5);
    HBITMAP kept = CreateBitmap(2, 2, 1, 1, nullptr);
    // Selecting held protects it, so idle is the one bitmap that can be discarded.
    HGDIOBJ old = SelectObject(mem, held);
    EXPECT_EQ(DiscardBitmaps(), 1) << "only the bitmap no DC holds";
    EXPECT_EQ(SelectObject(mem, idle), 0);
    // This also takes held out of the DC, but nothing discards bitmaps after this point.
    EXPECT_NE(SelectObject(mem, kept), 0) << "ordinary bitmaps stay";
    BITMAP bm{};
    GetObject(idle, sizeof(bm), &bm);
    // The size outlives the pixels, so code can read it and make the bitmap again.
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_EQ(CreatePatternBrush(idle), 0);
    uint8_t bits[16] = {};
    EXPECT_EQ(GetBitmapBits(idle, sizeof(bits), bits), 0);
    SelectObject(mem, old);
    DeleteDC(mem);
    // A discarded bitmap is still an object and has to be deleted like the others.
    for (HBITMAP b : {held, idle, kept}) {
        EXPECT_TRUE(DeleteObject(b));
    }
}

TEST(MonoConversion, CreateBitmapReadsWordAlignedRowsWithOneMeaningWhite) {
    // 0xA0 is 1010 0000, so the first row is white, black, white. 0x50 is 0101 0000: the second
    // pixel is white, and the fourth bit lies past the width of 3.
    const uint8_t bits[] = {0xA0, 0x00, 0x50, 0x00};  // 3 x 2, rows padded to 16 bits
    HBITMAP b = CreateBitmap(3, 2, 1, 1, bits);
    const Surface& s = *SurfaceOfBitmap(b);
    EXPECT_EQ(s.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(s.at(1, 0), 0u);
    EXPECT_EQ(s.at(2, 0), 0xFFFFFFu);
    EXPECT_EQ(s.at(1, 1), 0xFFFFFFu);
    uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(b, sizeof(back), back), 4);
    EXPECT_EQ(back[0], 0xA0);
    // 0x50 went in, but without the bit past the width 0x40 is left.
    EXPECT_EQ(back[2], 0x40) << "bits past the width read back as 0";
    DeleteObject(b);
}

// An 8 x 8 monochrome DIB with a two-colour table: even rows 0xAA, odd 0x55.
struct DitherDib {
    BITMAPINFOHEADER header{40, 8, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    // Must directly follow the header, because info() passes the whole struct off as a BITMAPINFO.
    // Entries are in blue, green, red order, which does not show with greys.
    RGBQUAD colors[2] = {{192, 192, 192, 0}, {255, 255, 255, 0}};
    // DIB rows are padded to 32 bits, so 8 rows take 4 bytes each, with the pixels in the first
    // byte.
    uint8_t bits[32] = {};
    DitherDib() {
        for (int row = 0; row < 8; ++row) {
            bits[static_cast<size_t>(row) * 4] = row % 2 ? 0x55 : 0xAA;
        }
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST(DeviceIndependent, DitherBrushFromAMonochromeDibIsACheckerboardAlignedToTheBrushOrigin) {
    DitherDib dib;
    Canvas screen(16, 2);
    HBITMAP pattern =
        CreateDIBitmap(screen.dc, &dib.header, CBM_INIT, dib.bits, dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(pattern, 0);
    EXPECT_FALSE(IsMonochromeBitmap(pattern)) << "made for a colour DC";
    HBRUSH brush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern; it is used below after the bitmap is gone.
    DeleteObject(pattern);
    HGDIOBJ old = SelectObject(screen.dc, brush);
    PatBlt(screen.dc, 0, 0, 16, 2, PATCOPY);
    // Bottom-up rows: the last stored row (odd, 0x55) is the top one.
    EXPECT_EQ(screen.at(0, 0), 0xC0C0C0u);
    // The top row is 0x55, or 0101 0101: pixel 0 takes entry 0, the grey, and pixel 1 takes entry
    // 1, white.
    EXPECT_EQ(screen.at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(screen.at(0, 1), 0xFFFFFFu);
    EXPECT_EQ(screen.at(9, 0), 0xFFFFFFu) << "the pattern repeats every 8 pixels";

    // Windows programs unrealize a brush before moving its origin, so that the new origin is used
    // the next time it is selected.
    UnrealizeObject(brush);
    SetBrushOrg(screen.dc, 1, 0);
    PatBlt(screen.dc, 0, 0, 16, 2, PATCOPY);
    // With the origin at 1, pixel 0 shows the pattern's last column, whose bit in 0x55 is 1.
    EXPECT_EQ(screen.at(0, 0), 0xFFFFFFu) << "moved by the brush origin";
    EXPECT_EQ(screen.at(1, 0), 0xC0C0C0u);
    SelectObject(screen.dc, old);
    DeleteObject(brush);
}

TEST(DeviceIndependent, MonoPatternBrushTakesTheDCTextAndBackgroundColours) {
    // Rows are two bytes each. 0x80 sets just the first pixel of the top row, so the two pixels
    // painted show both bit values.
    const uint8_t bits[16] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(mono);
    Canvas c(2, 1);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(c.dc, brush);
    PatBlt(c.dc, 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(c.at(0, 0), 0x00FF00u) << "a 1 bit takes the background colour";
    EXPECT_EQ(c.at(1, 0), 0xFF0000u) << "a 0 bit takes the text colour";
    SelectObject(c.dc, old);
    DeleteObject(brush);
    DeleteObject(mono);
}

TEST(DeviceIndependent, StretchDIBitsCopiesA16ColourStripOneToOneWithItsColourTable) {
    // 4 x 2 pixels, 4 bits each: bottom row indexes 0 1 2 3, top row 3 2 1 0.
    struct {
        // A colour count of 0 means the full 16 entries for 4 bits, so the table has to be that
        // long for the bits to start in the right place.
        BITMAPINFOHEADER h{40, 4, 2, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
        RGBQUAD table[16] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
        // 4 pixels of 4 bits fill two bytes, and two more pad each row to 32 bits. The first row
        // stored is the bottom one.
        uint8_t bits[8] = {0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0};
    } dib;
    Canvas c(4, 2);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib);
    // The return value is the number of scan lines, here 2.
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(c.at(0, 1), 0x000000u);
    EXPECT_EQ(c.at(1, 1), 0x0000FFu) << "table entries are blue, green, red";
    EXPECT_EQ(c.at(3, 1), 0xFF0000u);
    EXPECT_EQ(c.at(0, 0), 0xFF0000u);
    // Doubling the size repeats each pixel.
    Canvas big(8, 4);
    StretchDIBits(big.dc, 0, 0, 8, 4, 0, 0, 4, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY);
    // Column 2 of 8 maps back to source column 1 and row 3 of 4 to the bottom row, which holds
    // index 1, blue. Column 3 maps to the same pixel.
    EXPECT_EQ(big.at(2, 3), 0x0000FFu);
    EXPECT_EQ(big.at(3, 3), 0x0000FFu);
}

// Starts from a bit count that does not exist, then corrects one field before breaking the next,
// so each call meets a different fault.
TEST(DeviceIndependent, MalformedHeadersAreRefused) {
    struct {
        BITMAPINFOHEADER h{40, 4, 2, 1, 3, BI_RGB, 0, 0, 0, 0, 0};
        uint8_t bits[16] = {};
    } dib;
    Canvas c(4, 2);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib);
    EXPECT_EQ(CreateDIBitmap(c.dc, &dib.h, CBM_INIT, dib.bits, info, DIB_RGB_COLORS), 0)
        << "3 bits per pixel";
    dib.h.biBitCount = 8;
    dib.h.biWidth = -4;
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY),
              0);
    dib.h.biWidth = 4;
    // biSizeImage is still 0 here; the run-length test further down sets it, and its image is
    // accepted.
    dib.h.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBitmap(c.dc, &dib.h, CBM_INIT, dib.bits, info, DIB_RGB_COLORS), 0);
}

}  // namespace

namespace {

// A 4 x 2 run-length encoded DIB with a 4-entry colour table.
struct RleDib {
    // The colour count of 4 tells the reader that the bits start after four entries and not after
    // the 256 that 8 bits would imply.
    BITMAPINFOHEADER h{40, 4, 2, 1, 8, BI_RLE8, 0, 0, 0, 4, 0};
    // In blue, green, red order, so index 1 is red, 2 is green and 3 is blue.
    RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    uint8_t bits[32] = {};
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST(DeviceIndependent, RunLengthEncodedBitsDecodeAndStayInBounds) {
    RleDib dib;
    // Bottom row: two red, two green, end of line. Top row: an absolute run
    // of blue, red, green, blue, then end of image.
    const uint8_t rle[] = {2, 1, 2, 2, 0, 0, 0, 4, 3, 1, 2, 3, 0, 1};
    std::memcpy(dib.bits, rle, sizeof(rle));
    // Tells the decoder how many of the 32 bytes belong to the image.
    dib.h.biSizeImage = sizeof(rle);
    Canvas c(4, 2);
    ASSERT_EQ(
        StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, dib.bits, dib.info(), DIB_RGB_COLORS, SRCCOPY),
        2);
    const uint32_t top[4] = {0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF};
    const uint32_t bottom[4] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(c.at(x, 0), top[x]) << x;
        EXPECT_EQ(c.at(x, 1), bottom[x]) << x;
    }

    // Runs longer than a row, deltas past the image and an absolute run
    // longer than the data are cut off, not followed.
    const uint8_t hostile[] = {255, 1, 0, 2, 200, 200, 0, 0, 0, 250, 1};
    std::memcpy(dib.bits, hostile, sizeof(hostile));
    // Has to shrink with the data: bytes of the longer first image are still in the buffer after
    // these 11.
    dib.h.biSizeImage = sizeof(hostile);
    HBITMAP b = CreateDIBitmap(c.dc, &dib.h, CBM_INIT, dib.bits, dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, 0);
    // The last pixel of the bottom row is red, so the long run filled its row before it was cut
    // off.
    EXPECT_EQ(SurfaceOfBitmap(b)->at(3, 1), 0xFF0000u);
    DeleteObject(b);
}

}  // namespace

namespace {

// Surface pixel values. Their channels are equal, so they match the RGB() greys used in the calls
// below.
constexpr uint32_t kFace = 0xC0C0C0, kShadow = 0x808080, kLight = 0xFFFFFF;

// The toolbar's drawing of a glyph: a mask black where the glyph is neither
// face nor highlight, then brushes painted through it.
struct GlyphBench {
    Canvas glyphs{22, 23};
    Canvas mask{26, 28, true};
    Canvas button{26, 28};

    // Builds the mask in two passes, as a conversion to monochrome can turn just one source colour
    // white at a time. The order matters: the first pass overwrites the mask and the second adds
    // to it.
    GlyphBench() {
        glyphs.fill(kFace);
        for (int y = 5; y < 10; ++y) {
            for (int x = 5; x < 10; ++x) {
                glyphs.surface().row(y)[x] = 0x000000;
            }
        }
        glyphs.surface().row(12)[12] = kLight;  // highlight pixels are not ink
        button.fill(kFace);
        // The glyph covers 22 x 23 of the 26 x 28 mask, and the rest must be white to count as
        // background.
        PatBlt(mask.dc, 0, 0, 26, 28, WHITENESS);
        // Face pixels turn white; the ink and the highlight both turn black.
        SetBkColor(glyphs.dc, RGB(192, 192, 192));
        BitBlt(mask.dc, 0, 0, 22, 23, glyphs.dc, 0, 0, SRCCOPY);
        // SRCPAINT ORs in the highlight pixels as white, which leaves just the ink black.
        SetBkColor(glyphs.dc, RGB(255, 255, 255));
        BitBlt(mask.dc, 0, 0, 22, 23, glyphs.dc, 0, 0, SRCPAINT);
        // Blitting the mask to a colour DC turns 0 bits into the text colour and 1 bits into the
        // background colour. Black and white make it a pure mask of all zeros or all ones for the
        // raster operation.
        SetTextColor(button.dc, RGB(0, 0, 0));
        SetBkColor(button.dc, RGB(255, 255, 255));
    }

    // The raster operation decides which side of the mask takes the brush. The area is one pixel
    // wider and taller than the glyph, and that extra margin of the mask is white.
    void PaintThroughMask(int x, int y, COLORREF color, DWORD rop) {
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ old = SelectObject(button.dc, brush);
        BitBlt(button.dc, x, y, 23, 24, mask.dc, 0, 0, rop);
        // Select the brush out before deleting it, so the DC does not keep using it.
        SelectObject(button.dc, old);
        DeleteObject(brush);
    }
};

TEST(ToolbarGlyphs, DisabledGlyphIsEmbossedInHighlightAndShadow) {
    GlyphBench b;
    EXPECT_EQ(b.mask.at(5, 5), 0u);
    EXPECT_EQ(b.mask.at(12, 12), 0xFFFFFFu) << "highlight is not part of the mask";
    // The highlight goes first, shifted by one, and covers 6 to 10. The shadow then covers 5 to 9,
    // leaving the highlight at row and column 10; in the reverse order (9, 9) would be white.
    b.PaintThroughMask(1, 1, RGB(255, 255, 255), 0x00B8074A);
    b.PaintThroughMask(0, 0, RGB(128, 128, 128), 0x00B8074A);
    EXPECT_EQ(b.button.at(5, 5), kShadow);
    EXPECT_EQ(b.button.at(9, 9), kShadow);
    EXPECT_EQ(b.button.at(10, 10), kLight) << "the highlight copy shows one pixel down-right";
    EXPECT_EQ(b.button.at(4, 4), kFace);
    EXPECT_EQ(b.button.at(20, 20), kFace);
}

TEST(ToolbarGlyphs, CheckedButtonDithersAroundTheGlyph) {
    GlyphBench b;
    // The glyph itself, then the checkerboard where the mask is white.
    BitBlt(b.button.dc, 0, 0, 22, 23, b.glyphs.dc, 0, 0, SRCCOPY);
    const uint8_t rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                              0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH dither = CreatePatternBrush(pattern);
    HGDIOBJ old = SelectObject(b.button.dc, dither);
    // Brush where the mask is white, the old pixel where it is black: the opposite choice to the
    // embossing operation above.
    BitBlt(b.button.dc, 0, 0, 22, 23, b.mask.dc, 0, 0, 0x00E20746);
    SelectObject(b.button.dc, old);
    DeleteObject(dither);
    DeleteObject(pattern);
    // The pattern has a 1 bit at (6, 6) and would paint white there, so black shows that the mask
    // held it back.
    EXPECT_EQ(b.button.at(6, 6), 0u) << "the glyph stays where the mask is black";
    // Outside the glyph the mono pattern shows: 1 bits in the background
    // colour (white), 0 bits in the text colour (black).
    EXPECT_EQ(b.button.at(0, 0), 0xFFFFFFu);
    // Row 0 is 0xAA, which starts with 1 then 0; row 1 is 0x55, which starts with 0.
    EXPECT_EQ(b.button.at(1, 0), 0u);
    EXPECT_EQ(b.button.at(0, 1), 0u);
}

}  // namespace
