// Pixels of toolbar buttons on the screen: each state in the Windows 3.1
// look, and the mapping of a strip's fixed colours to the colour scheme.

#include <array>

#include "controls/toolbar/tests/toolbar_fixture.h"
#include "platform/gdi/surface_dc.h"

namespace {

constexpr BYTE kOn = TBSTATE_ENABLED;

COLORREF Sys(int index) {
    return GetSysColor(index);
}

// Draws one button and reads its pixels back by cell or glyph coordinates. A cell spans x 0 to 25
// and y 0 to 27 while CellLeft advances by 25, so neighbouring cells share a frame column.
class Painting : public ToolbarTest {
  protected:
    void TearDown() override {
        // The system colours outlive the fixture, so they go back here, which also covers a test
        // that stopped early at a failed ASSERT.
        SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), saved_.data());
        ToolbarTest::TearDown();
    }

    // One button in `state` at slot 0, drawn.
    void Button(BYTE state, INT16 glyph = kSquare) {
        ASSERT_NE(Make({{glyph, 1, state, TBSTYLE_CHECK}}), 0);
    }
    // A point of the cell at slot 0.
    COLORREF Cell(int x, int y) const { return Pixel(CellLeft(0) + x, kCellTop + y); }
    // A pixel of glyph column gx, row gy, drawn dy rows below the glyph origin.
    COLORREF Glyph(int gx, int gy, int dy) const { return Cell(2 + gx, 2 + dy + gy); }
    // True when the cell's pixels from (x, y) to the right alternate between
    // face and highlight, as the dither does.
    bool Dithered(int x, int y, int n = 4) const {
        // Reads n + 1 pixels for n comparisons: Dithered(3, 5) looks at x = 3 to 7, glyph columns
        // 1 to 5, which ends just short of the square at column 6.
        for (int i = 0; i < n; ++i) {
            const COLORREF a = Cell(x + i, y), b = Cell(x + i + 1, y);
            if (a == b || (a != Sys(COLOR_BTNFACE) && a != Sys(COLOR_BTNHIGHLIGHT))) {
                return false;
            }
        }
        return true;
    }

    // The order matters: saved_ and the scheme in StripColoursFollowTheScheme are matched to these
    // indexes by position. COLOR_BTNTEXT is not among them, so these tests leave it alone.
    static constexpr std::array<int, 6> kIndexes = {COLOR_BTNFACE,      COLOR_BTNSHADOW,
                                                    COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME,
                                                    COLOR_HIGHLIGHT,    COLOR_WINDOW};
    // Read when the fixture object is constructed, which gtest does anew for each test before
    // SetUp and the test body, so these are the colours from before any change.
    std::array<COLORREF, 6> saved_ = {Sys(COLOR_BTNFACE),      Sys(COLOR_BTNSHADOW),
                                      Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_WINDOWFRAME),
                                      Sys(COLOR_HIGHLIGHT),    Sys(COLOR_WINDOW)};
};

// The glyph's own face-coloured background covers the second shade lines
// except for the top pixel of the right one.
TEST_F(Painting, RaisedButtonHasFrameHighlightAndTwoShadowLines) {
    Button(kOn);
    const COLORREF face = Sys(COLOR_BTNFACE), frame = Sys(COLOR_WINDOWFRAME),
                   light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
    struct Probe {
        int x, y;
        COLORREF color;
        const char* what;
    };
    // The glyph's first row is at y = 2 + 1 = 3 in a raised cell, so its background cannot reach
    // the probe at (23, 2), and that pixel of the second shade line stays visible.
    const Probe probes[] = {
        {0, 0, face, "corner"},
        {25, 27, face, "corner"},
        {1, 0, frame, "top frame"},
        {0, 1, frame, "left frame"},
        {25, 1, frame, "right frame"},
        {1, 27, frame, "bottom frame"},
        {1, 1, light, "left light"},
        {1, 25, light, "left light"},
        {12, 1, light, "top light"},
        {24, 12, shadow, "right shade"},
        {12, 26, shadow, "bottom shade"},
        {23, 2, shadow, "second right shade"},
        {22, 12, face, "glyph background"},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Cell(p.x, p.y), p.color) << p.what << " at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(Glyph(6, 6, 1), Sys(COLOR_BTNTEXT)) << "the glyph one row down";
    // Pins the vertical offset: the square is ten rows tall, so a glyph drawn one row too high
    // would still pass the check of row 6, but would put black here.
    EXPECT_EQ(Glyph(6, 5, 1), face);
}

TEST_F(Painting, PressedButtonIsSunkenWithTheGlyphOneRowLower) {
    Button(kOn | TBSTATE_PRESSED);
    EXPECT_EQ(Cell(1, 12), Sys(COLOR_BTNSHADOW)) << "inner left";
    EXPECT_EQ(Cell(12, 1), Sys(COLOR_BTNSHADOW)) << "inner top";
    EXPECT_EQ(Cell(24, 12), Sys(COLOR_BTNFACE)) << "no shade on the right";
    EXPECT_EQ(Cell(1, 0), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(Glyph(6, 6, 2), Sys(COLOR_BTNTEXT));
    // This is cell point (8, 9), the square's top row in a raised button; here it must be face
    // again because the glyph has moved down.
    EXPECT_EQ(Glyph(6, 5, 2), Sys(COLOR_BTNFACE));
}

TEST_F(Painting, CheckedButtonIsRaisedWithTheDitherAroundTheGlyph) {
    Button(kOn | TBSTATE_CHECKED);
    EXPECT_EQ(Cell(1, 1), Sys(COLOR_BTNHIGHLIGHT)) << "raised edges";
    EXPECT_EQ(Glyph(6, 6, 2), Sys(COLOR_BTNTEXT)) << "glyph lowered, kept as it is";
    EXPECT_EQ(Glyph(9, 15, 2), Sys(COLOR_BTNTEXT));
    EXPECT_TRUE(Dithered(3, 5)) << "checkerboard of face and highlight beside the glyph";
    EXPECT_NE(Cell(4, 5), Cell(4, 6)) << "the rows alternate too";
}

TEST_F(Painting, DisabledGlyphIsEmbossedInHighlightAndShadow) {
    Button(0);
    EXPECT_EQ(Glyph(6, 6, 1), Sys(COLOR_BTNSHADOW)) << "the shape in shadow";
    EXPECT_EQ(Glyph(15, 15, 1), Sys(COLOR_BTNSHADOW));
    // The highlight copy of the square, shifted by (1, 1), covers columns and rows 7 to 16. The
    // shadow shape covers 6 to 15, which leaves column 16 and row 16 as the visible rim.
    EXPECT_EQ(Glyph(16, 16, 1), Sys(COLOR_BTNHIGHLIGHT)) << "highlight one pixel down-right";
    EXPECT_EQ(Glyph(16, 6, 1), Sys(COLOR_BTNFACE)) << "the highlight copy starts a row lower";
    EXPECT_EQ(Glyph(3, 3, 1), Sys(COLOR_BTNFACE));
}

TEST_F(Painting, DisabledCheckedButtonKeepsTheEmbossingOutOfTheDither) {
    Button(TBSTATE_CHECKED);
    EXPECT_EQ(Glyph(6, 6, 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Glyph(16, 16, 2), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Glyph(16, 10, 2), Sys(COLOR_BTNHIGHLIGHT)) << "protected from the dither";
    EXPECT_TRUE(Dithered(3, 3));
}

TEST_F(Painting, IndeterminateButtonHasAShadowGlyphInTheDither) {
    Button(kOn | TBSTATE_INDETERMINATE);
    EXPECT_EQ(Cell(1, 1), Sys(COLOR_BTNHIGHLIGHT)) << "raised";
    EXPECT_EQ(Glyph(6, 6, 1), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Glyph(15, 15, 1), Sys(COLOR_BTNSHADOW));
    EXPECT_TRUE(Dithered(3, 3)) << "no highlight copy: the dither runs up to the shape";
    EXPECT_NE(Glyph(16, 16, 1), Glyph(17, 16, 1));
}

TEST_F(Painting, IndeterminateGivesWayToPressedAndDisabled) {
    ASSERT_NE(Make({{kSquare, 1, kOn | TBSTATE_INDETERMINATE | TBSTATE_PRESSED, 0},
                    {kSquare, 2, TBSTATE_INDETERMINATE, 0}}),
              0);
    EXPECT_EQ(Glyph(6, 6, 2), Sys(COLOR_BTNTEXT)) << "pressed: drawn as a pressed button";
    // Glyph() reads slot 0 only, so the point in slot 1 is worked out by hand: x = 33 + 2 + 16 =
    // 51, y = 2 + 3 + 16 = 21.
    EXPECT_EQ(Pixel(CellLeft(1) + 2 + 16, kCellTop + 3 + 16), Sys(COLOR_BTNHIGHLIGHT))
        << "disabled: embossed with its highlight";
}

TEST_F(Painting, StripColoursFollowTheScheme) {
    Button(kOn, kColours);
    EXPECT_EQ(Glyph(4, 4, 1), Sys(COLOR_HIGHLIGHT)) << "blue";
    EXPECT_EQ(Glyph(10, 4, 1), Sys(COLOR_WINDOW)) << "magenta";
    EXPECT_EQ(Glyph(16, 4, 1), RGB(255, 0, 0)) << "red is no scheme colour";
    EXPECT_EQ(Glyph(4, 12, 1), Sys(COLOR_BTNHIGHLIGHT)) << "white";
    EXPECT_EQ(Glyph(10, 12, 1), Sys(COLOR_BTNSHADOW)) << "grey";

    // Every colour of the map changed: the next paint remaps the strip and
    // the edges, in this toolbar and in one that was not painted first.
    HWND first = bar_;
    ASSERT_NE(Make({{kColours, 2, kOn, 0}}), 0);
    HWND second = bar_;
    // Both toolbars start at the top of the owner; moving this one down to y = 40 keeps each
    // visible for the pixel reads.
    SetWindowPos(second, 0, 0, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const std::array<COLORREF, 6> scheme = {RGB(0, 128, 128), RGB(0, 0, 128), RGB(255, 255, 0),
                                            RGB(128, 0, 0),   RGB(0, 128, 0), RGB(255, 255, 192)};
    SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), scheme.data());
    // No InvalidateRect comes first: the colour change itself has to have marked both toolbars for
    // repainting.
    Paint();
    for (HWND bar : {first, second}) {
        bar_ = bar;
        SCOPED_TRACE(bar == first ? "first toolbar" : "second toolbar");
        EXPECT_EQ(Glyph(4, 4, 1), RGB(0, 128, 0));
        EXPECT_EQ(Glyph(10, 4, 1), RGB(255, 255, 192));
        EXPECT_EQ(Glyph(16, 4, 1), RGB(255, 0, 0));
        EXPECT_EQ(Glyph(0, 0, 1), RGB(0, 128, 128)) << "face";
        EXPECT_EQ(Cell(1, 1), RGB(255, 255, 0)) << "highlight edge";
        EXPECT_EQ(Cell(1, 0), RGB(128, 0, 0)) << "frame";
    }
}

TEST_F(Painting, DiscardedStripIsRemadeAndACallersBitmapIsNeverDeleted) {
    Button(kOn);
    EXPECT_GT(DiscardBitmaps(), 0);
    // UpdateWindow paints only what is marked invalid, so without this no paint would need the
    // strip.
    InvalidateRect(bar_, nullptr, TRUE);
    Paint();
    EXPECT_EQ(Glyph(6, 6, 1), Sys(COLOR_BTNTEXT)) << "remade after it was discarded";

    HBITMAP own = LoadBitmap(GetProgramInstance(), MAKEINTRESOURCE(kStripId));
    ASSERT_NE(own, 0);
    // The strip given at creation holds glyphs 0 to 3, so the new one starts at index 4, and the
    // coloured glyph used below is 4 + 1 = 5.
    const LRESULT first = Send(TBC_ADDBITMAP, kStripGlyphs, MAKELPARAM(0, own));
    EXPECT_EQ(first, kStripGlyphs);
    const TBBUTTON b{static_cast<INT16>(first + kColours), 2, kOn, 0};
    Send(TBC_ADDBUTTONS, 1, TbButtonParam(&b));
    Paint();
    EXPECT_EQ(Pixel(CellLeft(1) + 2 + 4, kCellTop + 3 + 4), RGB(0, 0, 255))
        << "a caller's bitmap is drawn as it is, without the colour map";
    DestroyWindow(bar_);
    BITMAP info{};
    // GetObject fails for a deleted handle, so a result above 0 after the window is gone shows
    // that the toolbar did not delete the bitmap.
    EXPECT_GT(GetObject(own, sizeof info, &info), 0) << "and left to the caller";
    DeleteObject(own);
}

}  // namespace
