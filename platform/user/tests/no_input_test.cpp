// The headless display with no input to come (no script answers, no mouse
// or keyboard exists): a message box is answered at once with its default
// button, its caption and text on standard error, and any other loop that
// would wait ends the program with exit code 1 instead of hanging.
#include <string>

#include "platform/user/hooks.h"
#include "test_dialogs.h"

using namespace usertest;
using namespace wintest;

namespace {

::testing::AssertionResult Says(const std::string& said, const std::string& part) {
    // A substring is enough, so the program may print more around it; on failure the whole
    // captured text is shown.
    if (said.find(part) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "standard error: " << said;
}

// What a program without a script has: an idle handler that has nothing to
// do, or none at all.
class NoInputTest : public WindowTest {
  protected:
    void SetUp() override {
        // The handler answers false, meaning it did nothing and brought no input, so a loop that
        // calls it has nothing further to expect from it.
        user::SetIdleHandler([](bool) { return false; });
    }
    void TearDown() override {
        // The idle handler set in SetUp would otherwise stay in place for the tests that follow.
        InstallLoopGuard();
        WindowTest::TearDown();
    }
};

// No script runs here, so MessageBox has to return by itself. The default follows the MB_DEFBUTTON
// bits: MB_YESNOCANCEL with MB_DEFBUTTON2 gives the second button, IDNO, and MB_ABORTRETRYIGNORE
// with MB_DEFBUTTON3 gives the third, IDIGNORE.
TEST_F(NoInputTest, AMessageBoxIsAnsweredWithItsDefaultButtonAndSaidOnStandardError) {
    HWND owner = MakeOwner();
    struct Case {
        UINT type;
        int expected;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ::testing::internal::CaptureStderr();
        int answer = MessageBox(owner, "Cannot Update Record", "Software Inventory", c.type);
        // Reading the text also ends the capture, which must happen before the next round starts a
        // new one.
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.expected);
        EXPECT_TRUE(Says(said, "\"Software Inventory\": Cannot Update Record"));
        EXPECT_EQ(user::TopMessageBox(), 0);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(owner, "Memory Allocation Failed.", nullptr, MB_OK), IDOK);
    EXPECT_TRUE(
        Says(::testing::internal::GetCapturedStderr(), "\"Error\": Memory Allocation Failed."));
}

// The box is opened from a posted WM_USER and not from WM_INITDIALOG, so the dialog's own loop is
// already running when the box appears. The result 4 shows that this loop went on after the box
// was answered.
TEST_F(NoInputTest, ABoxInsideADialogIsAnsweredAndTheDialogGoesOn) {
    HWND owner = MakeOwner();
    int answer = 0;
    DialogFn fn = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            PostMessage(d, WM_USER, 0, 0);
            return TRUE;
        }
        if (m == WM_USER) {
            answer = MessageBox(d, "Save Changes?", "Software Inventory", MB_YESNO);
            EndDialog(d, 4);
            return TRUE;
        }
        return FALSE;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Modal("PLAIN", owner, fn), 4);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDYES);
}

// Without input the dialog can still end, because a timer of its own is pending. The loop has to
// wait the 20 ms for WM_TIMER and return 5 from EndDialog, and not end the program.
TEST_F(NoInputTest, ADialogThatATimerEndsIsLeftToItsTimer) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            SetTimer(d, 1, 20, nullptr);
            return TRUE;
        }
        if (m == WM_TIMER) {
            KillTimer(d, 1);
            EndDialog(d, 5);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(Modal("PLAIN", owner, fn), 5);
}

using NoInputDeathTest = NoInputTest;

// The block runs in a child process, and the threadsafe style starts that process by running the
// test program anew. An empty idle handler covers the case of no handler at all. If Modal ever
// returned, exit(0) would give the wrong code and fail the test.
TEST_F(NoInputDeathTest, ADialogLeftWaitingEndsTheProgramWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            user::SetIdleHandler({});
            HWND owner = MakeOwner();
            DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
            Modal("PLAIN", owner, fn);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "\"Plain\" waits for input, but the headless display has none");
}

// The timer keeps ticking, but it belongs to the owner and not to the dialog, so it does not count
// as something that could end the dialog. Compare the test above where the dialog's own timer
// does.
TEST_F(NoInputDeathTest, ATimerOfTheDialogsOwnerDoesNotKeepTheDialogWaiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            user::SetIdleHandler({});
            HWND owner = MakeOwner();
            SetTimer(owner, 1, 10, nullptr);  // a periodic check of the program's
            DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
            Modal("PLAIN", owner, fn);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "\"Plain\" waits for input");
}

// This is a plain GetMessage loop with no dialog, run with the idle handler from SetUp. Nothing
// posts WM_QUIT, so the loop could not end by itself.
TEST_F(NoInputDeathTest, AProgramsLoopLeftWaitingEndsTheProgramWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MakeOwner();
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) {
                DispatchMessage(&msg);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "waits for input, but the headless display has none");
}

}  // namespace
