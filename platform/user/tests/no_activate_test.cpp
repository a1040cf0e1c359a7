// Windows that are never activated (WS_EX_NOACTIVATE) and the window
// creation failure seam.

#include "platform/user/testing_seams.h"
#include "test_windows.h"

namespace usertest {
namespace {

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_VISIBLE;

// Each way a window could become active is tried on the help window in turn: being shown,
// SetActiveWindow, SetFocus, a click, and the loss of another window.
TEST_F(WindowTest, NoActivateWindowNeverTakesTheActivationOrTheFocus) {
    HWND main = MakeOwner();
    HWND field = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main, 5);
    SetFocus(field);
    HWND help = MakeWindow(kPopup, 200, 100, 120, 60, 0, 0, nullptr, kTestClass, WS_EX_NOACTIVATE);
    ASSERT_NE(help, 0);
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing.
    SetWindowPos(help, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), main) << "shown without SWP_NOACTIVATE";
    EXPECT_EQ(SetActiveWindow(help), main);
    EXPECT_EQ(SetFocus(help), 0);

    wintest::Drive(wintest::Script().ClickWindow([help] { return help; }, 20, 20));
    EXPECT_EQ(GetActiveWindow(), main) << "a click on it";
    EXPECT_EQ(GetFocus(), field);

    // An ordinary popup is shown and destroyed to force the choice of a next active window; the
    // help window is topmost, so a choice by Z order alone would pick it.
    HWND other = MakeWindow(kPopup, 0, 0, 50, 50);
    DestroyWindow(other);
    EXPECT_NE(GetActiveWindow(), help) << "never chosen as the next active window";
    EXPECT_EQ(GetTopWindow(0), help);
}

TEST_F(WindowTest, CreationFailureSeamRefusesTheChosenWindowOnly) {
    // With a countdown of 2 the first creation succeeds, the second fails and the third succeeds
    // again, so the seam fires once.
    SetWindowCreationFailureCountdown(2);
    HWND first = MakeWindow(kPopup, 0, 0, 50, 50);
    HWND second = MakeWindow(kPopup, 0, 0, 50, 50);
    HWND third = MakeWindow(kPopup, 0, 0, 50, 50);
    EXPECT_NE(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_NE(third, 0);
}

}  // namespace
}  // namespace usertest
