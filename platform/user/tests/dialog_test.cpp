// Dialogs: modal loops and their results, creation failures, keyboard
// navigation, the focus rule of WM_INITDIALOG, owners disabled while a modal
// or modeless dialog is up.
#include <gtest/gtest-spi.h>

#include <cstdlib>

#include <vector>

#include "test_dialogs.h"
#include "test_ids.h"

using namespace usertest;
using namespace wintest;

namespace {

// Ends the dialog with `result` on Cancel and leaves every other message.
DialogFn EndsOnCancelWith(int result) {
    // result is captured by value, so the function stays usable after this call has returned. TRUE
    // for WM_INITDIALOG leaves the first focus to the dialog manager.
    return [result](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            return TRUE;
        }
        if (m == WM_COMMAND && w == IDCANCEL) {
            EndDialog(d, result);
            return TRUE;
        }
        return FALSE;
    };
}

TEST_F(WindowTest, ModalDialogReturnsTheEndDialogValue) {
    HWND owner = MakeOwner();
    // 0 and a negative number are ordinary results too; -1 is left out because it also reports a
    // failure.
    for (int value : {0, 1, 2, 32767, -7}) {
        DialogFn fn = EndsOnCancelWith(value);
        Script script;
        // The steps run while Modal is still waiting inside RunScript, so the first check sees the
        // dialog up. RunScript hands back what the function given to it returns.
        script
            .Check([&] {
                EXPECT_EQ(user::ModalDepth(), 1);
                EXPECT_FALSE(IsWindowEnabled(owner));  // the owner waits
            })
            .Click(IDCANCEL);
        EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), value);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        // The window just above the owner in the Z order; 0 means that nothing is left on top of
        // it.
        EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), 0) << "dialog left behind";
    }
}

// The outer dialog's result is built from the inner one's: 7 * 10 = 70. That number can only come
// out if the inner Modal returned before the outer dialog was ended.
TEST_F(WindowTest, NestedModalDialogsEachReturnTheirOwnResult) {
    HWND owner = MakeOwner();
    int inner = 0;
    HWND outerDialog = 0;
    DialogFn innerFn = EndsOnCancelWith(7);
    DialogFn outerFn = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            // Saved here so that the checks can still name the outer dialog while the inner one is
            // the active one.
            outerDialog = d;
            return TRUE;
        }
        if (m != WM_COMMAND) {
            return FALSE;
        }
        if (w == IDC_MORE) {
            // This call blocks in a second modal loop inside the outer dialog's WM_COMMAND; the
            // script goes on with its next steps meanwhile.
            inner = Modal("PLAIN", d, innerFn);
        }
        if (w == IDCANCEL) {
            EndDialog(d, inner * 10);
        }
        return TRUE;
    };
    Script script;
    script.Click(IDC_MORE)
        .Check([&] {
            EXPECT_EQ(user::ModalDepth(), 2);
            EXPECT_FALSE(IsWindowEnabled(outerDialog));
            EXPECT_FALSE(IsWindowEnabled(owner));
        })
        .Click(IDCANCEL)  // the inner one, on top
        .Check([&] {
            EXPECT_EQ(user::ModalDepth(), 1);
            EXPECT_EQ(inner, 7);
            EXPECT_TRUE(IsWindowEnabled(outerDialog));
            EXPECT_EQ(GetActiveWindow(), outerDialog);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, outerFn); }), 70);
}

// EndDialog from WM_INITDIALOG: the dialog returns its value without ever
// being shown, and its owner is enabled again.
TEST_F(WindowTest, DialogEndedInInitDialogIsNeverShown) {
    HWND owner = MakeOwner();
    bool shown = false;
    DialogFn fn = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            EndDialog(d, 9);
            return TRUE;
        }
        // Looks at every message after WM_INITDIALOG, so even a short appearance on the screen
        // would be caught.
        shown = shown || (m == WM_SHOWWINDOW && w) || IsWindowVisible(d);
        return FALSE;
    };
    // Needs no script: the dialog has ended before its loop would wait for input.
    EXPECT_EQ(Modal("PLAIN", owner, fn), 9);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), 0) << "dialog left behind";
}

// A modal dialog reports failure as -1 and a modeless one as 0. The owner must come out enabled
// and with no half-made window above it.
TEST_F(WindowTest, DialogThatCannotBeCreatedReturnsMinusOne) {
    HWND owner = MakeOwner();
    for (const char* name : {"NOCLASS", "NO_SUCH_TEMPLATE"}) {
        SCOPED_TRACE(name);
        DialogFn fn = EndsOnCancelWith(0);
        EXPECT_EQ(Modal(name, owner, fn), -1);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), 0) << user::DescribeWindowTree();
    }
    DialogFn fn = EndsOnCancelWith(0);
    EXPECT_EQ(Modeless("NOCLASS", owner, fn), 0);
}

TEST_F(WindowTest, EnterAndEscGiveCommandsOneAndTwoAndTheDialogStaysOpen) {
    HWND owner = MakeOwner();
    std::vector<WPARAM> commands;
    DialogFn fn = [&](HWND, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            return TRUE;
        }
        if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
            commands.push_back(w);
        }
        // Were Enter or Esc to close the dialog by default, the check below would find no visible
        // dialog. It stays open, so the script has to end it itself, with 5.
        return FALSE;  // leaves them all to the dialog manager
    };
    Script script;
    script.Key(VK_RETURN)
        .Key(VK_ESCAPE)
        .Check([&] {
            EXPECT_EQ(commands, (std::vector<WPARAM>{IDOK, IDCANCEL}));
            EXPECT_TRUE(IsWindowVisible(ActiveDialog()));
            EXPECT_EQ(FocusId(), IDC_NAME);
        })
        .Do([] { EndDialog(ActiveDialog(), 5); });
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), 5);
}

// With the focus in the edit, Enter gives the default button's IDOK; on Apply or Cancel it gives
// that button's own id.
TEST_F(WindowTest, EnterPressesTheFocusedPushButtonOrElseTheDefaultOne) {
    HWND owner = MakeOwner();
    struct Case {
        int focus;
        WPARAM command;
    };
    for (Case c : {Case{IDC_NAME, IDOK}, Case{IDC_APPLY, IDC_APPLY}, Case{IDCANCEL, IDCANCEL}}) {
        SCOPED_TRACE(c.focus);
        std::vector<WPARAM> commands;
        DialogFn fn = [&](HWND, UINT m, WPARAM w, LPARAM lp) -> BOOL {
            // The notification code is in the high word of lParam and the control id in wParam.
            // The edit's own notifications, such as EN_SETFOCUS, also come as WM_COMMAND and must
            // not be counted.
            if (m == WM_COMMAND && HIWORD(lp) == BN_CLICKED) {
                commands.push_back(w);
            }
            return m == WM_INITDIALOG;
        };
        Script script;
        script.Do([&] { SetFocus(Control(c.focus)); })
            .Key(VK_RETURN)
            .Check([&] { EXPECT_EQ(commands, std::vector<WPARAM>{c.command}); })
            .Do([] { EndDialog(ActiveDialog(), 0); });
        RunScript(script, [&] { return Modal("FORM", owner, fn); });
    }
}

// Seven stops are noted: the first focus, five Tabs and one Shift+Tab. The fifth Tab wraps from
// Cancel to the name field, and Shift+Tab wraps back the other way.
TEST_F(WindowTest, TabAndShiftTabVisitTheTabStopsThatCanTakeTheFocus) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
    std::vector<int> visited;
    auto note = [&] { visited.push_back(FocusId()); };
    Script script;
    script.Check(note);
    for (int i = 0; i < 5; ++i) {
        script.Key(VK_TAB).Check(note);
    }
    script.Key(VK_TAB, kShift).Check(note).Do([] { EndDialog(ActiveDialog(), 0); });
    RunScript(script, [&] { return Modal("FORM", owner, fn); });
    // The disabled and the hidden edit are passed over.
    EXPECT_EQ(visited, (std::vector<int>{IDC_NAME, IDC_CITY, IDC_APPLY, IDOK, IDCANCEL, IDC_NAME,
                                         IDCANCEL}));
}

TEST_F(WindowTest, AltAndALabelsLetterFocusTheControlAfterIt) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
    Script script;
    // Starts on Cancel, away from the name field, so that only Alt+N can have moved the focus
    // there. A label cannot take the focus itself and passes it to the control after it.
    script.Do([] { SetFocus(Control(IDCANCEL)); })
        .Key('N', kAlt)
        .Check([] { EXPECT_EQ(FocusId(), IDC_NAME); })
        .Do([] { EndDialog(ActiveDialog(), 0); });
    RunScript(script, [&] { return Modal("FORM", owner, fn); });
}

TEST_F(WindowTest, TheDefaultBorderFollowsTheFocusOverPushButtons) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
    // The low four bits of a button's style hold its kind, so a change of default border shows up
    // here.
    auto kind = [](int id) { return GetWindowLong(Control(id), GWL_STYLE) & 0x0F; };
    Script script;
    script.Key(VK_TAB)
        .Key(VK_TAB)  // onto Apply
        .Check([&] {
            EXPECT_EQ(FocusId(), IDC_APPLY);
            EXPECT_EQ(kind(IDC_APPLY), BS_DEFPUSHBUTTON);
            EXPECT_EQ(kind(IDOK), BS_PUSHBUTTON);
            // Only the border has moved: the dialog's default id is still OK, which is how the
            // border finds its way back when the focus leaves the push buttons.
            EXPECT_EQ(LOWORD(SendMessage(ActiveDialog(), DM_GETDEFID, 0, 0)), IDOK);
        })
        .Key(VK_TAB, kShift)
        .Key(VK_TAB, kShift)  // back on the name field
        .Check([&] {
            EXPECT_EQ(kind(IDC_APPLY), BS_PUSHBUTTON);
            EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
        })
        .Do([] { EndDialog(ActiveDialog(), 0); });
    RunScript(script, [&] { return Modal("FORM", owner, fn); });
}

// TRUE from WM_INITDIALOG lets the dialog manager focus the control it passed in wParam. FALSE
// means the procedure has set the focus itself, here to the city field, and it must stay there.
TEST_F(WindowTest, InitDialogFocusRule) {
    HWND owner = MakeOwner();
    struct Case {
        bool returnTrue;
        int expectedFocus;
    };
    for (Case c : {Case{true, IDC_NAME}, Case{false, IDC_CITY}}) {
        SCOPED_TRACE(c.returnTrue);
        DialogFn fn = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m != WM_INITDIALOG) {
                return FALSE;
            }
            EXPECT_EQ(GetDlgCtrlID(static_cast<HWND>(w)), IDC_NAME);  // the first tab stop
            SetDlgItemText(d, IDC_NAME, "abc");
            if (c.returnTrue) {
                return TRUE;
            }
            SetFocus(GetDlgItem(d, IDC_CITY));
            return FALSE;
        };
        Script script;
        script
            .Check([&] {
                EXPECT_EQ(FocusId(), c.expectedFocus);
                if (c.returnTrue) {  // the dialog manager selects the edit's text
                    // Start in the low word and end in the high word: 0 to 3 covers all of "abc".
                    EXPECT_EQ(SendMessage(GetFocus(), EM_GETSEL, 0, 0), MAKELONG(0, 3));
                }
            })
            .Do([] { EndDialog(ActiveDialog(), 0); });
        RunScript(script, [&] { return Modal("FORM", owner, fn); });
    }
}

TEST_F(WindowTest, DlgItemTextIsCutAtTheBufferSize) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            SetDlgItemText(d, IDC_NAME, "abcdefgh");
        }
        return m == WM_INITDIALOG;
    };
    Script script;
    script
        .Check([] {
            HWND d = ActiveDialog();
            // Filled with 'x' so that the terminating zero must have been written by the call.
            // Four bytes hold "abc" and the zero, and the returned count of 3 leaves the zero out.
            char buf[4] = {'x', 'x', 'x', 'x'};
            EXPECT_EQ(GetDlgItemText(d, IDC_NAME, buf, sizeof buf), 3);
            EXPECT_STREQ(buf, "abc");
            // A buffer of one byte has room for the terminator alone.
            EXPECT_EQ(GetDlgItemText(d, IDC_NAME, buf, 1), 0);
            EXPECT_EQ(buf[0], 0);
            EXPECT_EQ(GetDlgItemText(d, 999, buf, sizeof buf), 0);  // no such item
            SetDlgItemInt(d, IDC_CITY, static_cast<UINT>(-12), TRUE);
            BOOL ok = FALSE;
            // The cast reads the low 16 bits as a signed number, 0xFFF4 = -12, whatever the width
            // of UINT.
            EXPECT_EQ(static_cast<INT16>(GetDlgItemInt(d, IDC_CITY, &ok, TRUE)), -12);
            EXPECT_TRUE(ok);
            // Still 8 characters: the short reads above cut the copy, not the text in the control.
            EXPECT_EQ(SendDlgItemMessage(d, IDC_NAME, WM_GETTEXTLENGTH, 0, 0), 8);
        })
        .Do([] { EndDialog(ActiveDialog(), 0); });
    RunScript(script, [&] { return Modal("FORM", owner, fn); });
}

// Alt+F4 asks for Close, which a dialog turns into the IDCANCEL command; the 9 shows that it went
// through the dialog function.
TEST_F(WindowTest, CloseOfADialogIsItsCancel) {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(9);
    Script script;
    script.Key(VK_F4, kAlt);
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), 9);
}

// The import's progress dialog pattern: modeless, the owner disabled by the
// dialog itself, Close greyed, a hand-written PeekMessage loop.
TEST_F(WindowTest, ModelessDialogInAPeekMessageLoopKeepsItsOwnerDisabled) {
    HWND owner = MakeOwner();
    bool cancelled = false;
    DialogFn fn = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            // Modal would disable the owner by itself; for a modeless dialog this line has to.
            EnableWindow(owner, FALSE);
            EnableMenuItem(GetSystemMenu(d, FALSE), SC_CLOSE, MF_GRAYED);
            SetFocus(GetDlgItem(d, IDCANCEL));
            // FALSE keeps the focus just set on Cancel.
            return FALSE;
        }
        if (m == WM_COMMAND && w == IDCANCEL) {
            // Enabled before the dialog is destroyed, because activation cannot pass to a disabled
            // window. The other order could leave the owner inactive, which the last check would
            // catch.
            EnableWindow(owner, TRUE);
            cancelled = true;
            DestroyWindow(d);
            return TRUE;
        }
        return FALSE;
    };
    HWND dialog = Modeless("PROGRESS", owner, fn);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(FocusId(), IDCANCEL);
    Script script;
    script
        .Key(VK_F4, kAlt)  // Close is greyed: nothing happens
        .Check([&] { EXPECT_TRUE(IsWindow(dialog)); })
        .ClickAt(30, 30)  // on the disabled owner: nothing either
        .Check([&] {
            EXPECT_TRUE(IsWindow(dialog));
            EXPECT_EQ(GetActiveWindow(), dialog);
        })
        .Key(VK_ESCAPE);
    {
        // The runner feeds the script while it is in scope, since the test's own loop stands where
        // RunScript would call Modal.
        ScriptRunner runner(script);
        // PeekMessage does not wait as GetMessage does, so the limit of 100 rounds makes a Cancel
        // that never comes a failed check instead of an endless loop.
        for (int block = 0; block < 100 && !cancelled; ++block) {
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                // The dialog may be destroyed by one message while more are queued; from then on
                // they take the ordinary path.
                if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessage(&msg);
                }
            }
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// A test whose script runs out while a dialog waits must fail, not hang.
int gExhaustedResult = 0;

void RunDialogWithShortScript() {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(0);
    Script script;
    script.Type("x");  // and then nothing that would end the dialog
    // Kept in a global so that the test can look at it after EXPECT_NONFATAL_FAILURE has run this
    // function.
    gExhaustedResult = RunScript(script, [&] { return Modal("PLAIN", owner, fn); });
}

TEST_F(WindowTest, ScriptThatEndsWhileADialogWaitsFailsAtOnce) {
    // Passes only if exactly one failure with this text is reported. The forced end then shows as
    // -1, and the modal depth must be back at 0.
    EXPECT_NONFATAL_FAILURE(RunDialogWithShortScript(), "script is exhausted");
    EXPECT_EQ(gExhaustedResult, -1);
    EXPECT_EQ(user::ModalDepth(), 0);
}

void RunNestedBoxWithShortScript() {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && w == IDC_MORE) {
            // The box has two buttons but no step presses either, so its forced end gives 0, which
            // is neither IDYES nor IDNO. A different value would add a second failure, and the
            // test expects exactly one.
            EXPECT_EQ(MessageBox(d, "Sure?", "Question", MB_YESNO), 0);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    Script script;
    script.Click(IDC_MORE);
    gExhaustedResult = RunScript(script, [&] { return Modal("PLAIN", owner, fn); });
}

TEST_F(WindowTest, ExhaustedScriptEndsNestedLoopsToo) {
    // The depth in the message shows that the script ran out inside the box, with both loops still
    // running.
    EXPECT_NONFATAL_FAILURE(RunNestedBoxWithShortScript(), "modal depth 2");
    EXPECT_EQ(gExhaustedResult, -1);
}

}  // namespace

namespace {

TEST_F(WindowTest, DialogFrameAndCaptionHaveTheWindows31Look) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND, UINT m, WPARAM, LPARAM) -> BOOL { return m == WM_INITDIALOG; };
    Script script;
    script
        .Check([] {
            HWND d = ActiveDialog();
            RECT wr;
            GetWindowRect(d, &wr);
            int mid = (wr.left + wr.right) / 2;
            // The outermost row of the window is the frame line.
            EXPECT_EQ(ScreenPixel(mid, wr.top), GetSysColor(COLOR_WINDOWFRAME));
            // Caption bar in the active caption colour, its text in the caption text colour.
            RECT caption{static_cast<INT16>(wr.left + 30), static_cast<INT16>(wr.top + 5),
                         static_cast<INT16>(wr.right - 5), static_cast<INT16>(wr.top + 20)};
            // The rectangle starts 30 pixels in to leave out the system menu box. The limits are
            // loose on purpose of the check: enough background for a bar and enough text colour
            // for a title, not an exact picture.
            EXPECT_GT(CountColor(0, caption, GetSysColor(COLOR_ACTIVECAPTION)), 200);
            EXPECT_GT(CountColor(0, caption, GetSysColor(COLOR_CAPTIONTEXT)), 10);
            // The client area is erased in the window colour (no WM_CTLCOLOR answer).
            EXPECT_EQ(WindowPixel(d, 2, 2), GetSysColor(COLOR_WINDOW));
            // Saves a picture when the variable is set; the checks do not depend on it.
            if (const char* shot = std::getenv("USER_TEST_SCREENSHOT")) {
                SaveScreenshot(shot);
            }
        })
        .Do([] { EndDialog(ActiveDialog(), 0); });
    RunScript(script, [&] { return Modal("FORM", owner, fn); });
}

}  // namespace

namespace {

// A program whose main window runs its dialog while being created, then quits.
TEST_F(WindowTest, DialogRunFromTheMainWindowsCreationThenTheProgramQuits) {
    int dialogResult = 0;
    DialogFn fn = EndsOnCancelWith(3);
    Script script;
    script
        .Check([] {
            // MakeWindow has not returned yet at this point, so the main window is found as the
            // dialog's owner.
            HWND main = GetWindow(ActiveDialog(), GW_OWNER);
            EXPECT_FALSE(IsWindowVisible(main));
            EXPECT_FALSE(IsWindowEnabled(main));
        })
        .Click(IDCANCEL);
    int exitCode = RunScript(script, [&] {
        HWND main = MakeWindow(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, 0, 0, [&](HWND h, UINT m, WPARAM, LPARAM) {
                                   if (m == WM_CREATE) {
                                       // Blocks inside WM_CREATE until the script clicks Cancel,
                                       // which is why the main window is still hidden in the check
                                       // above.
                                       dialogResult = Modal("PLAIN", h, fn);
                                       // Posted before the program's own loop has started;
                                       // GetMessage below must still find it and return 0, or the
                                       // loop would not end.
                                       PostQuitMessage(0);
                                   }
                                   return std::optional<LRESULT>();
                               });
        ShowWindow(main, SW_SHOWNORMAL);
        UpdateWindow(main);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // WM_QUIT carries the exit code in wParam, here the 0 given to PostQuitMessage.
        return static_cast<int>(msg.wParam);
    });
    EXPECT_EQ(dialogResult, 3);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace

namespace {

void RunDialogWithoutScript() {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(0);
    // Called directly and not through RunScript, so nothing could ever end the dialog.
    gExhaustedResult = Modal("PLAIN", owner, fn);
}

TEST_F(WindowTest, DialogWithNoScriptAtAllFailsInsteadOfHanging) {
    EXPECT_NONFATAL_FAILURE(RunDialogWithoutScript(), "no script runs");
    EXPECT_EQ(gExhaustedResult, -1);
}

}  // namespace

namespace {

// #32768 is the class name Windows gives to menu windows. The result is 0 while no menu is open,
// which the tests use to see that it has closed.
HWND MenuPopup() {
    return FindWindow("#32768", nullptr);
}

// A point 12 pixels in from the corner lies past the frame and inside the box.
POINT SystemBoxOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return POINT{static_cast<INT16>(r.left + 12), static_cast<INT16>(r.top + 12)};
}

// The last item of the dialog's system menu is Close.
POINT CloseItem() {
    RECT r;
    GetWindowRect(MenuPopup(), &r);
    // Inside the last row: below it comes one pixel of border, and the row is 18 pixels high, so
    // 10 up from the bottom is near its middle.
    return POINT{static_cast<INT16>(r.left + 30), static_cast<INT16>(r.bottom - 10)};
}

TEST_F(WindowTest, SystemMenuOpensFromItsBoxAndCloseCancelsTheDialog) {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(4);
    Script script;
    // The first click opens the menu and the second, on the last item, sends Close, which ends the
    // dialog as Cancel does, with 4.
    script.Do([] { InjectClick(SystemBoxOf(ActiveDialog())); })
        .Check([] {
            // A failed ASSERT leaves only this step; the script goes on with the next one.
            ASSERT_TRUE(MenuPopup());
            EXPECT_TRUE(IsWindowVisible(MenuPopup()));
            EXPECT_NE(GetActiveWindow(), MenuPopup());  // the menu takes no activation
        })
        .Do([] { InjectClick(CloseItem()); });
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), 4);
    EXPECT_EQ(MenuPopup(), 0);
}

TEST_F(WindowTest, AGreyedCloseInTheSystemMenuCannotBeChosen) {
    HWND owner = MakeOwner();
    DialogFn fn = [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            EnableMenuItem(GetSystemMenu(d, FALSE), SC_CLOSE, MF_GRAYED);
            return TRUE;
        }
        if (m == WM_COMMAND && w == IDCANCEL) {
            ADD_FAILURE() << "Close was chosen";
        }
        return FALSE;
    };
    Script script;
    // Opens the menu from the keyboard, then tries Close by mouse and by its letter. Both end in
    // Choose, which refuses a greyed item and leaves the menu open.
    script.Key(VK_SPACE, kAlt)
        .Check([] {
            HWND menu = MenuPopup();
            ASSERT_TRUE(menu);
            RECT c;
            GetClientRect(menu, &c);
            // The last 18 rows of the client area are the Close item, as high as kItemHeight.
            RECT last{0, static_cast<INT16>(c.bottom - 18), c.right, c.bottom};
            EXPECT_GT(CountColor(menu, last, GetSysColor(COLOR_GRAYTEXT)), 5);
        })
        .Do([] { InjectClick(CloseItem()); })
        .Key('C')
        .Check([] { EXPECT_TRUE(MenuPopup()); })  // still open
        .Key(VK_ESCAPE)
        .Check([] { EXPECT_EQ(MenuPopup(), 0); })
        .Do([] { EndDialog(ActiveDialog(), 1); });
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), 1);
}

TEST_F(WindowTest, DoubleClickOnTheSystemMenuBoxCloses) {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(6);
    Script script;
    script.Do([] {
        POINT p = SystemBoxOf(ActiveDialog());
        // The first click opens the menu. The second press, at the same point, falls outside the
        // popup but on the box and within the double-click time, so OnMouse takes it as Close.
        InjectClick(p);
        InputEvent e{};
        e.x = p.x;
        e.y = p.y;
        e.kind = InputEvent::MouseDown;
        InjectInputEvent(e);
        e.kind = InputEvent::MouseUp;
        InjectInputEvent(e);
    });
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), 6);
}

}  // namespace

namespace {

// The dialog gives up with -1, but the quit must not be used up by its loop: the GetMessage that
// follows still returns FALSE with the code 8.
TEST_F(WindowTest, QuitDuringAModalDialogEndsItAndReachesTheProgramsLoop) {
    HWND owner = MakeOwner();
    DialogFn fn = EndsOnCancelWith(0);
    Script script;
    script.Do([] { PostQuitMessage(8); });
    EXPECT_EQ(RunScript(script, [&] { return Modal("PLAIN", owner, fn); }), -1);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 8);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
