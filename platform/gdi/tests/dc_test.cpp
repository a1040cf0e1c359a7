// Device contexts: origins, clipping, object selection, system colours.
#include <gtest/gtest.h>

#include "platform/gdi/tests/canvas.h"

namespace {

// Checks DC state, object handles, regions and system colours through the pixels that drawing
// leaves behind and the values the calls return. Surface DC tests draw on a plain Surface and read
// it in surface coordinates, while the object and shape tests use a Canvas. Many steps build on
// the state left by the ones before them, so their order matters. The colour table and its change
// handler are shared by the whole process, and the test that alters them puts them back.
TEST(SurfaceDC, OriginWindowOrgAndVisibleRegionClipDrawing) {
    Surface screen(100, 100, 0);
    // A window at (20, 10) whose visible part excludes a band covered by
    // another window.
    std::vector<RECT> visible{{20, 10, 60, 30}, {20, 40, 60, 50}};
    HDC dc = CreateSurfaceDC(&screen, POINT{20, 10}, visible);
    ASSERT_NE(dc, 0);
    // Larger than the window on purpose: from origin (20, 10) it reaches 120 and 110 on the
    // surface, so the visible rectangles alone limit the fill.
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(screen.at(20, 10), 0xFFFFFFu);
    EXPECT_EQ(screen.at(59, 49), 0xFFFFFFu);
    EXPECT_EQ(screen.at(30, 35), 0u) << "covered band";
    EXPECT_EQ(screen.at(19, 10), 0u);
    EXPECT_EQ(screen.at(60, 10), 0u);

    SetWindowOrg(dc, 5, 0);  // logical (5, 0) is now the window's corner
    EXPECT_EQ(SetPixel(dc, 5, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(20, 10), 0xFF0000u);
    // With the window origin at 5, logical x 5 to 10 is surface x 20 to 25, and y 25 to 30 is
    // surface y 35 to 40, wholly within the covered band.
    RECT inBand{5, 25, 10, 30};
    EXPECT_FALSE(RectVisible(dc, &inBand));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The box comes back in logical units: surface left 20 is 20 - 20 + 5 = 5, and surface bottom
    // 50 is 50 - 10 = 40.
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 40);

    SetWindowOrg(dc, 0, 0);
    // Surface 20 to 30 by 10 to 20 lies inside the first visible rectangle, so one rectangle is
    // left.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 10, 10), SIMPLEREGION);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(screen.at(29, 19), 0u);
    EXPECT_EQ(screen.at(30, 19), 0xFFFFFFu) << "outside the program's clip";
    // Cutting off the left half leaves logical x 5 to 10, still a single rectangle.
    EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 5, 10), SIMPLEREGION);
    // A null region drops the program's own clip, and the two visible rectangles count again.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    DeleteSurfaceDC(dc);
}

TEST(SurfaceDC, AHugeRectangleMovedByTheOriginDoesNotWrapAround) {
    Surface screen(50, 50, 0);
    // The clip covers the whole screen, so the black pixel at (19, 9) can come only from the
    // origin.
    HDC dc = CreateSurfaceDC(&screen, POINT{20, 10}, {RECT{0, 0, 50, 50}});
    // The right edge lands at 20 + 32767 = 32787, past the 16-bit limit. Wrapped, it would be
    // -32749 and the rectangle would be empty.
    RECT big{0, 0, 32767, 32767};
    FillRect(dc, &big, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(screen.at(49, 49), 0xFFFFFFu);
    EXPECT_EQ(screen.at(19, 9), 0u);
    DeleteSurfaceDC(dc);
}

// Relies on a new DC starting with the white brush and black pen. Selecting the old objects back
// returns the test's own, which also frees them for deletion.
TEST(Objects, SelectObjectReturnsThePreviousObjectOfEachKind) {
    Canvas c(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc, oldBrush), red);
    EXPECT_EQ(SelectObject(c.dc, oldPen), pen);
    EXPECT_EQ(SelectObject(c.dc, 0x7777), 0) << "not an object";

    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(red, sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
    UINT style = lb.lbStyle;
    COLORREF color = lb.lbColor;
    EXPECT_EQ(style, BS_SOLID);
    EXPECT_EQ(color, RGB(255, 0, 0));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red)) << "already deleted";
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay";
    // Deleting a stock object reports success yet leaves it usable.
    EXPECT_NE(GetObject(GetStockObject(BLACK_BRUSH), sizeof(lb), &lb), 0);
}

// Changes one colour, one origin and one object after saving, to show that a single restore brings
// back all three kinds of state.
TEST(Objects, SaveAndRestoreDC) {
    Canvas c(4, 4);
    int level = SaveDC(c.dc);
    SetTextColor(c.dc, RGB(1, 2, 3));
    SetWindowOrg(c.dc, 7, 7);
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(RestoreDC(c.dc, level));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetWindowOrg(c.dc), 0u);
    // SelectObject returns what was selected, so this shows that the restore had put the white
    // brush back.
    EXPECT_EQ(SelectObject(c.dc, old), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(RestoreDC(c.dc, 1)) << "nothing saved any more";
}

TEST(Shapes, RectangleFrameAndFocus) {
    Canvas c(10, 10);
    c.fill(0x00FF00);
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(c.dc, 1, 1, 6, 6);
    EXPECT_EQ(c.at(1, 1), 0u) << "black pen border";
    EXPECT_EQ(c.at(5, 5), 0u) << "the border's right and bottom are inside";
    EXPECT_EQ(c.at(3, 3), 0xFFFFFFu);
    EXPECT_EQ(c.at(6, 6), 0x00FF00u);
    RECT r{0, 0, 10, 10};
    // (0, 0) is on the focus grid because 0 + 0 is even; (1, 0) would not change.
    uint32_t before = c.at(0, 0);
    DrawFocusRect(c.dc, &r);
    EXPECT_NE(c.at(0, 0), before);
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.at(0, 0), before) << "drawing it again restores the pixels";
    FrameRect(c.dc, &r, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
    // Column 9 is the right-hand strip, since the right edge 10 is exclusive.
    EXPECT_EQ(c.at(9, 4), 0x808080u) << "a system colour index + 1 stands for its colour";
    SelectObject(c.dc, old);
}

TEST(SystemColours, WindowsDefaultsAndChanges) {
    struct {
        int index;
        COLORREF color;
    } defaults[] = {{COLOR_BTNFACE, RGB(192, 192, 192)},
                    {COLOR_BTNSHADOW, RGB(128, 128, 128)},
                    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                    {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
                    {COLOR_BTNTEXT, RGB(0, 0, 0)},
                    {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
                    {COLOR_WINDOW, RGB(255, 255, 255)}};
    for (const auto& d : defaults) {
        EXPECT_EQ(GetSysColor(d.index), d.color) << d.index;
    }
    // Static, so the lambda can use it without a capture; a lambda with captures would not convert
    // to the plain function pointer the handler needs.
    static int changes = 0;
    SetSysColorChangeHandler([] { ++changes; });
    int index = COLOR_BTNFACE;
    COLORREF teal = RGB(0, 128, 128);
    SetSysColors(1, &index, &teal);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), teal);
    EXPECT_EQ(changes, 1);
    COLORREF grey = RGB(192, 192, 192);
    // Restores the default for later tests in the same process. The handler is still installed, so
    // it runs a second time here.
    SetSysColors(1, &index, &grey);
    SetSysColorChangeHandler(nullptr);
}

TEST(Regions, CombineAndQuery) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // An empty region used as the destination; each CombineRgn call below replaces what it held.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(d, &box);
    // The overlap of 0 to 10 and 5 to 15 is 5 to 10 both ways.
    EXPECT_TRUE(box.left == 5 && box.top == 5 && box.right == 10 && box.bottom == 10);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(d, 14, 14));
    // Inside the bounding box of the union but in neither square, so a test against the box alone
    // would fail here.
    EXPECT_FALSE(PtInRegion(d, 14, 2));
    EXPECT_EQ(CombineRgn(d, a, b, RGN_DIFF), COMPLEXREGION);
    // (7, 7) lies in both squares, so taking b away from a removes it.
    EXPECT_FALSE(PtInRegion(d, 7, 7));
    EXPECT_EQ(CombineRgn(d, a, a, RGN_XOR), NULLREGION);
    for (HRGN r : {a, b, d}) {
        DeleteObject(r);
    }
}

}  // namespace
