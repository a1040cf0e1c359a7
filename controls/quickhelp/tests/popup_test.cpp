// The popup through the module's exports on the real window system: where it
// is made and kept, its size from the text, its title, its visibility under
// the commands, the focus it never takes, and its failure paths.

#include "controls/quickhelp/tests/quick_help_fixture.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/testing_seams.h"
#include "platform/kernel/testing_seams.h"
#include "platform/user/testing_seams.h"

namespace {

// The pixel counts below match these colours exactly; a shade in between counts as neither. This
// one equals the colour of the class brush made when the module loads.
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using QuickHelp = QuickHelpTest;

// A client rectangle starts at (0, 0), so right and bottom of the result are also its width and
// height; the tests multiply them to get the area in pixels.
RECT ClientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// Number 99 has neither a body (99) nor a title (599), so there is no text to size the popup to
// and it keeps the size it was made with: half the desktop's width and a quarter of its height. On
// a desktop of 640 by 480 that would be 320 by 120.
TEST_F(QuickHelp, NumberWithoutStringsMakesAnEmptyYellowPopupOnTop) {
    HWND help = Create(40, 50, 99);
    ASSERT_NE(help, 0);
    Paint();
    const RECT desktop = WindowRect(GetDesktopWindow());
    const RECT r = WindowRect(help);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, (desktop.right - desktop.left) / 2);
    EXPECT_EQ(r.bottom - r.top, (desktop.bottom - desktop.top) / 4);
    EXPECT_EQ(Title(help), "");
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(GetTopWindow(0), help);
    EXPECT_TRUE(GetWindowLong(help, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const RECT client = ClientOf(help);
    EXPECT_EQ(wintest::CountColor(help, client, kYellow), client.right * client.bottom);
    // The fixture made main_ active and gave field_ the focus before the test; both must still
    // have them after the popup is made, shown and painted.
    EXPECT_EQ(GetActiveWindow(), main_);
    EXPECT_EQ(GetFocus(), field_);
}

TEST_F(QuickHelp, SecondCallKeepsThePlaceAndShowsTheNewHelp) {
    HWND help = Create(40, 50, QH_WELCOME);
    ASSERT_NE(help, 0);
    EXPECT_EQ(Title(help), "Welcome to Corvane");
    const RECT first = WindowRect(help);
    EXPECT_EQ(Create(200, 300, 165), help);
    const RECT second = WindowRect(help);
    EXPECT_EQ(second.left, 40);
    EXPECT_EQ(second.top, 50);
    EXPECT_EQ(Title(help), "Configure Registration ") << "its trailing blank kept";
    // Help 100 has five lines, counting the empty one, and help 165 has three, so equal heights
    // would mean the popup was not sized again.
    EXPECT_NE(second.bottom - second.top, first.bottom - first.top) << "sized to the new text";
    Paint();
    const RECT text = wintest::ExtentOfColor(help, ClientOf(help), kBlue);
    EXPECT_EQ(text.left, 10);
    // The top is a range because the ink of a letter may start a little below the top of its line,
    // which lies at 10.
    EXPECT_EQ(text.top >= 10 && text.top < 14, true) << text.top;
    RECT client = ClientOf(help);
    // The bound is looser than 30 because the client area measured here is narrower than the
    // window by the window's frame.
    EXPECT_GE(client.right - text.right, 18) << "the window is 30 wider than the text's far edge";
}

TEST_F(QuickHelp, LeadingLineBreakLeavesTheFirstLineEmpty) {
    HWND help = Create(40, 50, QH_WELCOME);
    Paint();
    const int welcomeTop = wintest::ExtentOfColor(help, ClientOf(help), kBlue).top;
    // The popup exists, so the point (0, 0) is ignored and only the text changes; the two tops are
    // comparable because each is measured from the client area.
    Create(0, 0, 106);
    Paint();
    const int top = wintest::ExtentOfColor(help, ClientOf(help), kBlue).top;
    EXPECT_GE(top - welcomeTop, 12) << "one empty line above the text";
    EXPECT_EQ(Title(help), "Corvane Workstation Window");
}

TEST_F(QuickHelp, HiddenPopupTakesNewTextAndShowsItOnCommandTwo) {
    HWND help = Create(40, 50, QH_WELCOME);
    Show(QH_HIDE);
    EXPECT_FALSE(IsWindowVisible(help));
    Show(QH_SETHELP, QH_NEWPRODUCT);
    EXPECT_EQ(Title(help), "New Product");
    EXPECT_FALSE(IsWindowVisible(help));
    // 0x0100 | 2 is 0x0102, whose low byte is 2, so this must act as a plain QH_SHOW.
    Show(0x0100 | QH_SHOW, QH_NEWVENDOR);  // only the low byte counts
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(Title(help), "New Vendor");
    Show(0x10, QH_WELCOME);
    EXPECT_EQ(Title(help), "New Vendor") << "another command does nothing";
    EXPECT_EQ(GetActiveWindow(), main_);
    EXPECT_EQ(GetFocus(), field_);
}

TEST_F(QuickHelp, AfterDestroyNothingActsUntilTheNextCreate) {
    // The module is already loaded, so its class brush is part of the base count and the popup's
    // font is the only object added.
    const int base = GdiObjectCount();
    HWND help = Create(40, 50, QH_WELCOME);
    const int withPopup = GdiObjectCount();
    EXPECT_EQ(withPopup, base + 1) << "the popup's font";
    Show(QH_DESTROY);
    EXPECT_FALSE(IsWindow(help));
    EXPECT_EQ(GdiObjectCount(), base) << "the font goes with the popup";
    Show(QH_SHOW, QH_WELCOME);
    Show(QH_SETHELP, QH_WELCOME);
    Show(QH_HIDE);
    Move(10, 10);
    EXPECT_EQ(Popup(), 0);
    HWND again = Create(70, 80, QH_NEWFILE);
    ASSERT_NE(again, 0);
    EXPECT_EQ(WindowRect(again).left, 70) << "a new popup takes the point again";
    EXPECT_EQ(Title(again), "   New File   ");
    EXPECT_EQ(GdiObjectCount(), withPopup) << "and a new font";
}

TEST_F(QuickHelp, MovesKeepTheSizeAndNeverTheFocus) {
    HWND help = Create(40, 50, QH_WELCOME);
    const RECT before = WindowRect(help);
    Move(120, 90);
    const RECT after = WindowRect(help);
    EXPECT_EQ(after.left, 120);
    EXPECT_EQ(after.top, 90);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // A null point must leave the popup where the move before put it, at 120.
    Exports().move(nullptr);
    EXPECT_EQ(WindowRect(help).left, 120);

    // A click normally activates the top-level window under it, so this tests more than showing or
    // moving does: the popup has to decline the activation.
    wintest::Drive(wintest::Script().ClickWindow([help] { return help; }, 30, 20));
    EXPECT_EQ(GetActiveWindow(), main_) << "a click on the popup";
    EXPECT_EQ(GetFocus(), field_);
}

TEST_F(QuickHelp, YellowWithBlueLinesUnderItsTitleLine) {
    HWND help = Create(40, 50, QH_WELCOME);
    Paint();
    const RECT client = ClientOf(help);
    EXPECT_EQ(wintest::WindowPixel(help, 2, 2), kYellow);
    EXPECT_GT(wintest::CountColor(help, client, kBlue), 500);
    // The sum must fill the whole client area, so a single pixel of a third colour, such as a
    // smoothed letter edge, fails the test.
    EXPECT_EQ(wintest::CountColor(help, client, kBlue) + wintest::CountColor(help, client, kYellow),
              client.right * client.bottom)
        << "nothing but blue text on yellow";
    // The title line above the client area, in the caption colours of a
    // window that is not active.
    POINT origin{0, 0};
    // The top of the client area in screen coordinates marks where the title line ends.
    ClientToScreen(help, &origin);
    const RECT window = WindowRect(help);
    // Each side is drawn in by one pixel to leave out the frame: a window top of 50 and a client
    // top of 70 give 51 and 69. The arithmetic is done in int, and braces do not allow narrowing,
    // hence the casts.
    const RECT caption{static_cast<INT16>(window.left + 1), static_cast<INT16>(window.top + 1),
                       static_cast<INT16>(window.right - 1), static_cast<INT16>(origin.y - 1)};
    EXPECT_GT(wintest::CountColor(0, caption, GetSysColor(COLOR_INACTIVECAPTION)), 100);
    EXPECT_GT(wintest::CountColor(0, caption, GetSysColor(COLOR_INACTIVECAPTIONTEXT)), 20);
}

TEST_F(QuickHelp, WindowCreationFailureReturnsZeroAndMakesNoFont) {
    const int objects = GdiObjectCount();
    // A countdown of 1 makes the next window creation fail, and 0 switches the failure off again
    // so that later calls work.
    SetWindowCreationFailureCountdown(1);
    EXPECT_EQ(Create(40, 50, QH_WELCOME), 0);
    SetWindowCreationFailureCountdown(0);
    EXPECT_EQ(Popup(), 0);
    EXPECT_EQ(GdiObjectCount(), objects);
    // With no popup to reuse, a point is required, so null gives 0 even though window creation
    // works again.
    EXPECT_EQ(Exports().create(0, nullptr, QH_WELCOME), 0) << "no point for a new popup";
}

TEST_F(QuickHelp, FontFailureLeavesTheDefaultFont) {
    const int base = GdiObjectCount();
    // The class brush was made at load time, so the first GDI object made from here on is the
    // popup's font, and that is the one that fails.
    SetGdiFailureCountdown(1);
    HWND help = Create(40, 50, QH_WELCOME);
    SetGdiFailureCountdown(0);
    ASSERT_NE(help, 0);
    EXPECT_EQ(GdiObjectCount(), base) << "no font";
    Paint();
    EXPECT_GT(wintest::CountColor(help, ClientOf(help), kBlue), 500);
}

TEST_F(QuickHelp, MemoryFailureKeepsTextTitleAndSize) {
    HWND help = Create(40, 50, QH_WELCOME);
    Paint();
    const RECT before = WindowRect(help);
    const int blue = wintest::CountColor(help, ClientOf(help), kBlue);
    SetAllocationFailureCountdown(1);
    Show(QH_SETHELP, 172);
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(Title(help), "Welcome to Corvane");
    // Erasing the whole client area removes the pixels already on the screen; without this the
    // count below could pass on the old drawing with no repaint at all.
    InvalidateRect(help, nullptr, TRUE);
    Paint();
    // The popup has not moved, so an equal right edge means an equal width.
    EXPECT_EQ(WindowRect(help).right, before.right);
    EXPECT_EQ(wintest::CountColor(help, ClientOf(help), kBlue), blue) << "the old text repainted";
}

}  // namespace
