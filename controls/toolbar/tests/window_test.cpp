// The toolbar window: its class, its place across the parent, the messages
// it passes on, and the drawing objects all toolbars of the module share.

#include "controls/toolbar/tests/toolbar_fixture.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/testing_seams.h"
#include "platform/kernel/testing_seams.h"
#include "platform/user/testing_seams.h"

namespace {

constexpr BYTE kOn = TBSTATE_ENABLED;

using ToolbarWindow = ToolbarTest;

TEST_F(ToolbarWindow, ClassAndPlaceAcrossTheTopOfTheParent) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(GetModuleHandle("TBCTL"), TBC_CLASSNAME, &wc));
    EXPECT_EQ(wc.style, 0x4008);
    // The two bytes hold the handle of the instance block, at kInstanceWord.
    EXPECT_EQ(wc.cbWndExtra, 2);
    EXPECT_EQ(wc.hbrBackground, COLOR_BTNFACE + 1);

    ASSERT_NE(Make({{kSquare, 1, kOn, 0}}), 0);
    EXPECT_EQ(GetDlgCtrlID(bar_), kBarId);
    EXPECT_TRUE(GetWindowLong(bar_, GWL_STYLE) & WS_CHILD);
    RECT parent, bar;
    GetClientRect(owner_, &parent);
    GetWindowRect(bar_, &bar);
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    EXPECT_EQ(bar.left, origin.x);
    EXPECT_EQ(bar.top, origin.y);
    EXPECT_EQ(bar.right - bar.left, parent.right + 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(bar.bottom - bar.top, TBC_HEIGHT);

    // Resizing the owner sends it WM_SIZE, which OwnerProc passes to the toolbar in g_bar, and the
    // toolbar refits itself.
    SetWindowPos(owner_, 0, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(owner_, &parent);
    GetWindowRect(bar_, &bar);
    EXPECT_EQ(bar.right - bar.left, parent.right + 2) << "follows the parent's WM_SIZE";
}

TEST_F(ToolbarWindow, OwnerGetsTheMessagesThatAreNotTheToolbars) {
    ASSERT_NE(Make({}), 0);
    // SendMessage returns after the owner has handled the forwarded message, so the list can be
    // checked without pumping.
    Send(WM_COMMAND, 555, MAKELPARAM(1, 2));
    EXPECT_EQ(Commands(), (std::vector<Command>{{555, MAKELPARAM(1, 2)}}));
}

// What the tests below count: objects of the drawing layer and local blocks.
struct Counts {
    // The counters are read as the object is constructed, so `const Counts one;` keeps a snapshot
    // and `Counts()` in an assertion means the counts at that moment.
    int gdi = GdiObjectCount();
    int local = LocalBlocksInUse();
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.gdi << " GDI objects, " << c.local << " local blocks";
}

TEST_F(ToolbarWindow, ToolbarsShareTheDrawingObjectsUntilTheLastOneGoes) {
    const Counts before;
    HWND first = Make({{kSquare, 1, kOn | TBSTATE_CHECKED, TBSTYLE_CHECK}});
    ASSERT_NE(first, 0);
    const Counts one;
    HWND second = Make({{kSquare, 2, kOn | TBSTATE_CHECKED, TBSTYLE_CHECK}});
    ASSERT_NE(second, 0);
    SetWindowPos(second, 0, 0, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Paint();
    // `one` was taken after the first toolbar had been painted with its dither, so it already
    // includes the shared objects.
    EXPECT_EQ(GdiObjectCount() - one.gdi, 1) << "the second toolbar makes only its own strip";

    DestroyWindow(second);
    // Pixel reads through bar_, which still holds the destroyed second toolbar.
    bar_ = first;
    InvalidateRect(first, nullptr, TRUE);
    Paint();
    EXPECT_EQ(Pixel(CellLeft(0) + 2 + 6, kCellTop + 4 + 6), GetSysColor(COLOR_BTNTEXT))
        << "the first toolbar still draws its glyph";
    EXPECT_NE(Pixel(CellLeft(0) + 3, kCellTop + 5), Pixel(CellLeft(0) + 4, kCellTop + 5))
        << "and the dither";
    EXPECT_EQ(Counts(), one);
    DestroyWindow(first);
    EXPECT_EQ(Counts(), before) << "the last toolbar deletes every shared object";
}

TEST_F(ToolbarWindow, CreationThatFailsPartWayGivesBackExactlyWhatItTook) {
    const Counts before;
    HWND keeper = Make({{kSquare, 1, kOn | TBSTATE_CHECKED, TBSTYLE_CHECK}});
    ASSERT_NE(keeper, 0);
    // What one painted toolbar holds; the rounds below that keep another toolbar alive must come
    // back to exactly this.
    const Counts withKeeper;
    DestroyWindow(keeper);
    ASSERT_EQ(Counts(), before);

    using Seam = void (*)(int);
    for (Seam seam : {&SetGdiFailureCountdown, &SetAllocationFailureCountdown,
                      &SetWindowCreationFailureCountdown}) {
        // Each failure in turn, first as the module's only toolbar, then beside
        // one that holds the shares already.
        for (bool alone : {true, false}) {
            // Three seams, two settings and eleven values of n make 66 rounds. Creation can also
            // succeed, when n lies beyond the calls of that kind it makes; the round then checks
            // an ordinary create, paint and destroy.
            for (int n = 1; n < 12; ++n) {
                SCOPED_TRACE(testing::Message()
                             << "failure " << n << (alone ? " alone" : " beside"));
                HWND other = alone ? 0 : Make({{kSquare, 1, kOn | TBSTATE_CHECKED, TBSTYLE_CHECK}});
                const Counts start;
                seam(n);
                // Called directly, since Make would replace bar_ and g_bar. The seam is set to n
                // just before and back to 0 right after, so that the other toolbar's creation and
                // the checks stay outside it.
                HWND bar = CreateToolbarProc()(owner_, WS_VISIBLE, kBarId, kStripGlyphs,
                                               GetProgramInstance(), kStripId, nullptr, 0);
                seam(0);
                if (bar == 0) {
                    EXPECT_EQ(Counts(), start) << "a refused toolbar leaves nothing behind";
                } else {
                    // Painting before the destruction brings in whatever is made while drawing, so
                    // that the count at the end of the round covers it too.
                    UpdateWindow(bar);
                    DestroyWindow(bar);
                }
                if (other != 0) {
                    bar_ = other;
                    InvalidateRect(other, nullptr, TRUE);
                    Paint();
                    EXPECT_EQ(Pixel(CellLeft(0) + 2 + 6, kCellTop + 4 + 6),
                              GetSysColor(COLOR_BTNTEXT));
                    EXPECT_EQ(Counts(), withKeeper);
                    DestroyWindow(other);
                }
                EXPECT_EQ(Counts(), before);
            }
        }
    }
}

}  // namespace
