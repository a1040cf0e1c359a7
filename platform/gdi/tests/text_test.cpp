// Fonts, text drawing and measuring.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/gdi/tests/canvas.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF;

// The import progress bar: the text centred, then drawn twice, opaque and
// clipped to the filled and the empty part.
void PaintPercentageBar(HDC dc, const RECT& bar, int percent) {
    // Percentages from 0 to 100 all format to four characters, such as " 50%", which leaves room
    // for the terminator.
    char text[8];
    std::snprintf(text, sizeof(text), "%3d%%", percent);
    int n = static_cast<int>(std::strlen(text));
    DWORD extent = GetTextExtent(dc, text, n);
    // The cast to WORD makes the difference unsigned, so the text has to be no wider than the bar.
    // With a bar of 180 and a text 30 wide, x is bar.left + 75.
    int x = bar.left + static_cast<WORD>(bar.right - bar.left - LOWORD(extent)) / 2;
    int y = bar.top + static_cast<WORD>(bar.bottom - bar.top - HIWORD(extent)) / 2;
    // Multiplying before dividing keeps the precision: 180 * 50 / 100 is 90, while 50 / 100 on its
    // own would be 0.
    int w = static_cast<INT16>(((bar.right - bar.left) * percent) / 100);
    RECT filled{bar.left, bar.top, static_cast<INT16>(bar.left + w), bar.bottom};
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 255));
    // Both calls use the same x and y and differ only in rectangle and colours, so a glyph cut by
    // the boundary continues exactly in the other half.
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, text, static_cast<UINT>(n), nullptr);
    // This rectangle begins at the column where the filled one ends. Right edges are exclusive, so
    // the two neither overlap nor leave a gap.
    RECT empty{static_cast<INT16>(bar.left + w), bar.top, bar.right, bar.bottom};
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &empty, text, static_cast<UINT>(n), nullptr);
}

// Compares each pixel of the bar with a plain rendering of the same text. The reference tells
// which pixels are ink, and the side of the boundary tells which of the two colours ink and
// background must have.
TEST(PercentageBar, FiftyPercentSplitsTheTextColourAtTheBoundary) {
    const RECT bar{10, 5, 190, 25};
    Canvas c(200, 30);
    c.fill(0x808080);
    PaintPercentageBar(c.dc, bar, 50);

    // The reference: the same text in black on white, drawn in one go.
    Canvas ref(200, 30);
    ref.fill(kWhite);
    DWORD extent = GetTextExtent(ref.dc, " 50%", 4);
    // The position repeats the centring done in PaintPercentageBar. If that formula changes, this
    // one has to change with it, or the ink no longer lines up.
    TextOut(ref.dc, 10 + (180 - LOWORD(extent)) / 2, 5 + (20 - HIWORD(extent)) / 2, " 50%", 4);

    int boundary = 10 + 90;
    int inkLeft = 0, inkRight = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            bool inBar = x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
            if (!inBar) {
                ASSERT_EQ(c.at(x, y), 0x808080u) << "outside the bar at " << x << "," << y;
                continue;
            }
            // The reference DC keeps its default black text, so a pixel value of 0 means ink.
            bool ink = ref.at(x, y) == 0;
            bool left = x < boundary;
            uint32_t expected = left ? (ink ? kWhite : kBlue) : (ink ? kBlue : kWhite);
            ASSERT_EQ(c.at(x, y), expected) << "at " << x << "," << y;
            (left ? inkLeft : inkRight) += ink;
        }
    }
    // Without ink on both sides the pixel comparison could pass on plain background, so the
    // boundary has to run through the text.
    EXPECT_GT(inkLeft, 0) << "white text on blue left of the boundary";
    EXPECT_GT(inkRight, 0) << "blue text on white right of it";
}

// At 0 percent the filled rectangle has no width, and at 100 the empty one has none, so one of the
// two draws must leave no trace.
TEST(PercentageBar, NoughtAndHundredFillTheWholeBarWithOneColour) {
    const RECT bar{0, 0, 120, 16};
    for (int percent : {0, 100}) {
        Canvas c(120, 16);
        PaintPercentageBar(c.dc, bar, percent);
        uint32_t background = percent == 0 ? kWhite : kBlue;
        uint32_t text = percent == 0 ? kBlue : kWhite;
        int backgroundPixels = 0, textPixels = 0;
        for (uint32_t p : c.surface().pixels) {
            backgroundPixels += p == background;
            textPixels += p == text;
        }
        // The two counts adding up to the full 1920 pixels proves that no third colour is left
        // anywhere in the bar.
        EXPECT_EQ(backgroundPixels + textPixels, 120 * 16) << percent;
        EXPECT_GT(textPixels, 0) << percent;
    }
}

// The transparent draw has to come first, because the opaque one then paints over the same cell.
// The check at (0, 0) relies on the H leaving that corner free of ink.
TEST(TextOut, OpaqueFillsTheCellTransparentLeavesTheBackground) {
    Canvas c(60, 30);
    c.fill(0x00FF00);
    SetBkColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 0, 0, "Hi", 2);
    EXPECT_EQ(c.at(0, 0), 0x00FF00u);
    SetBkMode(c.dc, OPAQUE);
    TextOut(c.dc, 0, 0, "Hi", 2);
    EXPECT_EQ(c.at(0, 0), 0xFF0000u);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(c.at(0, tm.tmHeight), 0x00FF00u) << "the cell ends at tmHeight";
}

TEST(TextOut, EmptyOpaqueExtTextOutFillsTheRectangle) {
    Canvas c(10, 10);
    c.fill(0);
    SetBkColor(c.dc, RGB(1, 2, 3));
    // Right and bottom are exclusive, so the fill covers columns 2 to 4 and rows 2 to 3. The last
    // two checks probe just outside.
    RECT r{2, 2, 5, 4};
    EXPECT_TRUE(ExtTextOut(c.dc, 2, 2, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(c.at(2, 2), 0x010203u);
    EXPECT_EQ(c.at(4, 3), 0x010203u);
    EXPECT_EQ(c.at(5, 3), 0u);
    EXPECT_EQ(c.at(4, 4), 0u);
}

// Expected width of a line with tabs every 8 average character widths.
int ExpandedWidth(HDC dc, const char* line) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int tab = 8 * tm.tmAveCharWidth;
    int x = 0;
    const char* start = line;
    for (const char* p = line;; ++p) {
        // The terminator ends a piece just as a tab does, so the text after the last tab is
        // measured too.
        if (*p == '\t' || *p == '\0') {
            x += LOWORD(GetTextExtent(dc, start, static_cast<int>(p - start)));
            if (*p == '\0') {
                return x;
            }
            // Moves to the next stop strictly beyond x. With tabs every 48 pixels, 30 goes to 48
            // and 48 goes to 96.
            x = (x / tab + 1) * tab;
            start = p + 1;
        }
    }
}

TEST(DrawText, CalcRectMeasuresLinesTabsAndALeadingEmptyLine) {
    Canvas c(400, 200);
    HFONT font = CreateFont(15, 7, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x12, "Helv");
    HGDIOBJ old = SelectObject(c.dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 15);

    // The leading line break makes an empty first line, so the text counts as three lines.
    const char* text = "\nName:\tSize\tDate\nA much longer second line";
    RECT r{10, 10, 300, 150};
    // DT_CALCRECT only measures: it rewrites the right and bottom of r and keeps the top left
    // corner. The height is not held to the 150 passed in.
    int height = DrawText(c.dc, text, -1, &r, DT_CALCRECT | DT_EXTERNALLEADING | DT_EXPANDTABS);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    EXPECT_EQ(height, 3 * lineHeight);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 10 + 3 * lineHeight);
    int widest = std::max(ExpandedWidth(c.dc, "Name:\tSize\tDate"),
                          ExpandedWidth(c.dc, "A much longer second line"));
    EXPECT_EQ(r.right, 10 + widest);

    // A line break at the very end adds no line; CR LF counts once.
    RECT r2{0, 0, 300, 100};
    EXPECT_EQ(DrawText(c.dc, "one\r\ntwo\n", -1, &r2, DT_CALCRECT), 2 * tm.tmHeight);

    // Drawing leaves the first line empty.
    c.fill(kWhite);
    // A fresh rectangle is needed because the measuring call has already changed r.
    RECT draw{10, 10, 300, 150};
    DrawText(c.dc, text, -1, &draw, DT_EXTERNALLEADING | DT_EXPANDTABS);
    int inkFirst = 0, inkSecond = 0;
    // Scans two line heights from the top of the rectangle and counts ink separately for the empty
    // line and the one below it.
    for (int y = 10; y < 10 + 2 * lineHeight; ++y) {
        for (int x = 0; x < 400; ++x) {
            (y < 10 + lineHeight ? inkFirst : inkSecond) += c.at(x, y) != kWhite;
        }
    }
    EXPECT_EQ(inkFirst, 0);
    EXPECT_GT(inkSecond, 0);
    SelectObject(c.dc, old);
    DeleteObject(font);
}

TEST(DrawText, AlignmentWordBreakAndPrefix) {
    Canvas c(200, 100);
    RECT r{0, 0, 200, 100};
    int w = LOWORD(GetTextExtent(c.dc, "OK", 2));
    c.fill(kWhite);
    DrawText(c.dc, "OK", -1, &r, DT_RIGHT | DT_SINGLELINE);
    int leftmost = 200;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (c.at(x, y) != kWhite) {
                leftmost = std::min(leftmost, x);
            }
        }
    }
    // Right-aligned text ends at column 200, so no ink may lie further left than its measured
    // width allows.
    EXPECT_GE(leftmost, 200 - w);

    // Three times the width of "OK" holds two words and a space, but not three words with two
    // spaces. The four words therefore wrap into two lines.
    RECT narrow{0, 0, static_cast<INT16>(w * 3), 100};
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(DrawText(c.dc, "OK OK OK OK", -1, &narrow, DT_CALCRECT | DT_WORDBREAK),
              2 * tm.tmHeight);
    EXPECT_LE(narrow.right, w * 3);

    RECT a{0, 0, 200, 100}, b{0, 0, 200, 100};
    DrawText(c.dc, "&File", -1, &a, DT_CALCRECT);
    DrawText(c.dc, "File", -1, &b, DT_CALCRECT);
    EXPECT_EQ(a.right, b.right) << "the prefix takes no room";
    // With DT_NOPREFIX the ampersand is an ordinary character and adds its own width.
    DrawText(c.dc, "&File", -1, &a, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_GT(a.right, b.right);
}

TEST(TabbedTextOut, TabStopsPlaceColumns) {
    Canvas c(400, 20);
    const int stops[] = {100, 150};
    DWORD e = GetTabbedTextExtent(c.dc, "a\tb\tc", 5, 2, stops);
    // Each tab moves to the next listed stop, so b starts at 100 and c at 150, and only the width
    // of c comes on top.
    EXPECT_EQ(LOWORD(e), 150 + LOWORD(GetTextExtent(c.dc, "c", 1)));
    const int every[] = {40};
    // A single stop repeats at its own interval. The first tab goes to 40, and the second, already
    // standing on 40, goes on to 80.
    e = GetTabbedTextExtent(c.dc, "a\t\tb", 4, 1, every);
    EXPECT_EQ(LOWORD(e), 80 + LOWORD(GetTextExtent(c.dc, "b", 1)));
    c.fill(kWhite);
    TabbedTextOut(c.dc, 0, 0, "\tX", 2, 2, stops, 0);
    int leftmost = 400;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (c.at(x, y) == 0) {
                leftmost = std::min(leftmost, x);
            }
        }
    }
    EXPECT_GE(leftmost, 100);
    // The upper limit leaves a few pixels for the blank space at the left of the X, yet still
    // catches a wrong stop.
    EXPECT_LT(leftmost, 110);
}

TEST(Fonts, NormalWeightCopyOfAnEightPointHelvFont) {
    Canvas c(10, 10);
    // A negative height asks for a character height without internal leading. At 96 dpi, 8 * 96 /
    // 72 is 10.67, which MulDiv rounds to 11.
    HFONT bold = CreateFont(-MulDiv(8, GetDeviceCaps(c.dc, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, 0, 0,
                            0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    LOGFONT lf{};
    // The size is that of the 16-bit layout: five two-byte fields, eight single bytes and a
    // 32-byte face name make 50.
    ASSERT_EQ(GetObject(bold, sizeof(LOGFONT), &lf), 50);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Helv");
    lf.lfWeight = FW_NORMAL;
    HFONT normal = CreateFontIndirect(&lf);
    ASSERT_NE(normal, 0);

    TEXTMETRIC tmBold{}, tmNormal{};
    HGDIOBJ old = SelectObject(c.dc, bold);
    GetTextMetrics(c.dc, &tmBold);
    DWORD boldWidth = LOWORD(GetTextExtent(c.dc, "Software Inventory", 18));
    SelectObject(c.dc, normal);
    GetTextMetrics(c.dc, &tmNormal);
    DWORD normalWidth = LOWORD(GetTextExtent(c.dc, "Software Inventory", 18));
    char face[LF_FACESIZE];
    // The returned length leaves out the terminator.
    EXPECT_EQ(GetTextFace(c.dc, sizeof(face), face), 4);
    EXPECT_STREQ(face, "Helv");
    SelectObject(c.dc, old);

    EXPECT_EQ(tmNormal.tmWeight, FW_NORMAL);
    EXPECT_EQ(tmBold.tmWeight, FW_BOLD);
    EXPECT_EQ(tmNormal.tmHeight - tmNormal.tmInternalLeading, 11) << "8 points at 96 dpi";
    EXPECT_EQ(tmNormal.tmHeight, tmBold.tmHeight);
    EXPECT_GT(tmNormal.tmAveCharWidth, 3);
    EXPECT_LT(tmNormal.tmAveCharWidth, 9);
    EXPECT_LE(normalWidth, boldWidth);
    // This flag works against its name: when set, it means that the pitch is variable.
    EXPECT_TRUE(tmNormal.tmPitchAndFamily & TMPF_FIXED_PITCH) << "variable pitch";
    DeleteObject(bold);
    DeleteObject(normal);
}

TEST(Fonts, StockFontsAndCellHeights) {
    Canvas c(10, 10);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);  // the system font is selected at first
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(ANSI_VAR_FONT));
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    SelectObject(c.dc, GetStockObject(ANSI_FIXED_FONT));
    GetTextMetrics(c.dc, &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "fixed pitch";
    // Narrow and wide letters must advance equally in a fixed pitch font.
    EXPECT_EQ(LOWORD(GetTextExtent(c.dc, "iiii", 4)), LOWORD(GetTextExtent(c.dc, "WWWW", 4)));
    SelectObject(c.dc, old);
    for (int height : {10, 13, 20, 31}) {
        HFONT f = CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        SelectObject(c.dc, f);
        GetTextMetrics(c.dc, &tm);
        EXPECT_EQ(tm.tmHeight, height) << "a positive height is the cell height";
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
        // The font leaves the DC before it is deleted, and the next round starts from the original
        // font again.
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
}

}  // namespace
