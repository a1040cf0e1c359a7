// Windows: creation and destruction, extra bytes, geometry and z-order.
#include <vector>

#include "test_windows.h"

using namespace usertest;
using namespace wintest;

namespace {

// WS_VISIBLE lets CreateWindowEx itself show and activate the window, so the tests that use this
// style can expect it to be active without calling ShowWindow. The tests with a bare WS_POPUP get
// a hidden window and leave activation alone.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
    MessageSequence seq;
    // WM_NCCREATE is in the filter but not in the expected list: the sequence is attached to the
    // window while that message is being handled, so the record begins with WM_CREATE.
    seq.Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS});
    HWND w = MakeWindow(kPopup, 10, 20, 200, 100, 0, 0, [&](HWND h, UINT m, WPARAM, LPARAM) {
        // The handle is not known outside until CreateWindowEx returns, which is too late to see
        // creation. WM_NCCREATE is the first message to reach the handler, so the sequence starts
        // watching there.
        if (m == WM_NCCREATE) {
            seq.Watch(h);
        }
        // An empty optional hands the message on to DefWindowProc. Answering 0 to WM_NCCREATE here
        // would refuse the window.
        return std::optional<LRESULT>();
    });
    ASSERT_TRUE(w);
    // The size that WM_SIZE must carry is read back from the finished window, so the expectation
    // holds whatever the caption height is.
    RECT c;
    GetClientRect(w, &c);
    EXPECT_TRUE(seq.Matches({
        {Received, WM_CREATE, 0, Any},
        {Received, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom)},
        {Received, WM_MOVE, 0, Any},
        {Received, WM_SHOWWINDOW, TRUE, 0},
        {Received, WM_ACTIVATE, WA_ACTIVE, Any},
        {Received, WM_SETFOCUS, 0, 0},
    }));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
}

TEST_F(WindowTest, CreateReturningMinusOneRefusesTheWindow) {
    bool destroyed = false;
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10, 0, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
        // The handler answers -1 itself, so DefWindowProc does not see this WM_CREATE. The caller
        // gets 0 for a handle, yet WM_DESTROY still arrives: clean-up there must cope with a
        // window whose creation was cut short.
        if (m == WM_CREATE) {
            return std::optional<LRESULT>(-1);
        }
        if (m == WM_DESTROY) {
            destroyed = true;
        }
        return std::optional<LRESULT>();
    });
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(GetTopWindow(0), 0) << user::DescribeWindowTree();
}

TEST_F(WindowTest, DestroyTakesChildrenAndOwnedWindowsInWindowsOrder) {
    std::vector<std::pair<HWND, UINT>> log;
    // The three windows get copies of this lambda, but the copies share `log` by reference. That
    // puts the messages of different windows into one list in the order they were sent.
    auto logger = [&](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY || m == WM_NCDESTROY) {
            log.push_back({h, m});
        }
        return std::optional<LRESULT>();
    };
    HWND top = MakeWindow(kPopup, 0, 0, 300, 200, 0, 0, logger);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top, 7, logger);
    HWND owned = MakeWindow(kPopup, 50, 50, 100, 100, top, 0, logger);
    ASSERT_TRUE(top && child && owned);
    EXPECT_EQ(GetParent(owned), top);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);

    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top) || IsWindow(child) || IsWindow(owned));
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},   {owned, WM_NCDESTROY},  // owned windows go first
        {top, WM_DESTROY},     {child, WM_DESTROY},    // parents before children
        {child, WM_NCDESTROY}, {top, WM_NCDESTROY},    // and the other way round at the end
    };
    EXPECT_EQ(log, expected);
}

TEST_F(WindowTest, WindowDestroyedInsideItsOwnProcedureLivesUntilItReturns) {
    // TestWndProc runs a copy of this handler. Without the copy, the WM_NCDESTROY sent from inside
    // DestroyWindow would erase the map entry and free the lambda while it is still running.
    HWND w = MakeWindow(kPopup, 0, 0, 100, 100, 0, 0, [](HWND h, UINT m, WPARAM, LPARAM) {
        if (m != WM_USER) {
            return std::optional<LRESULT>();
        }
        DestroyWindow(h);
        // The record is still there under the stale handle, which now names nothing.
        EXPECT_FALSE(IsWindow(h));
        // The word was not written before, so 0 is the answer from a kept record and from a
        // refused handle alike. The point is that the calls return normally after the destruction.
        EXPECT_EQ(GetWindowWord(h, 0), 0);
        SetWindowText(h, "ignored");
        return std::optional<LRESULT>(42);
    });
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 42);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, HandlesAreNotReusedAtOnce) {
    // A stale handle kept by a program must fail instead of reaching a stranger's window, so the
    // second window may not get the first one's number.
    HWND first = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(first);
    HWND second = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(SendMessage(first, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(WindowTest, ExtraBytesHoldWordsAndLongsAndRefuseOutsideTheirSize) {
    // The class has 12 extra bytes. The word at 0 fills bytes 0-1 and the long at 2 fills bytes
    // 2-5; the setters return the previous contents, 0 in a fresh window. A word at 11 would need
    // byte 12, and a long at 10 would need bytes 10-13, so both are refused with 0.
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(SetWindowWord(w, 0, 0x1234), 0);
    EXPECT_EQ(SetWindowLong(w, 2, 0x0BADF00D), 0);
    EXPECT_EQ(GetWindowWord(w, 0), 0x1234);
    EXPECT_EQ(GetWindowLong(w, 2), 0x0BADF00D);
    EXPECT_EQ(SetWindowWord(w, kTestExtra - 1, 1), 0);  // would cross the end
    EXPECT_EQ(GetWindowLong(w, kTestExtra - 2), 0);
    EXPECT_EQ(SetWindowLong(w, -100, 5), 0);
    EXPECT_EQ(SetClassWord(w, 2, 0x5678), 0);
    EXPECT_EQ(GetClassWord(w, 2), 0x5678);
    EXPECT_EQ(GetClassWord(w, 4), 0);  // class has 4 bytes
    // Eight bytes from offset 4 end exactly at byte 11, the last one. They overwrite bytes 4-5 of
    // the long stored at 2, which is why that long is checked earlier.
    SetWindowLongPtr(w, 4, reinterpret_cast<std::intptr_t>(&w));
    EXPECT_EQ(GetWindowLongPtr(w, 4), reinterpret_cast<std::intptr_t>(&w));
    EXPECT_EQ(GetWindowWord(w, GWW_ID), 0);
}

LRESULT CALLBACK Doubling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A plain window procedure can't capture variables, so the token of the replaced procedure is kept
// here for Doubling. It must be set before a message reaches Doubling.
LONG gOldProc = 0;

LRESULT CALLBACK Doubling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        return 2 * CallWindowProc(gOldProc, hwnd, msg, wParam, lParam);
    }
    return CallWindowProc(gOldProc, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, SubclassingThroughGetWindowLongKeepsTheOldProcedureCallable) {
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10, 0, 0, [](HWND, UINT m, WPARAM, LPARAM) {
        return m == WM_USER ? std::optional<LRESULT>(21) : std::nullopt;
    });
    // SetWindowLong takes a 32-bit token, not a pointer, and returns the token of TestWndProc.
    // WM_USER then goes to Doubling, on to TestWndProc and its handler, which answers 21, and
    // comes back doubled as 42.
    gOldProc = SetWindowLong(w, GWL_WNDPROC, WndProcToLong(Doubling));
    EXPECT_NE(gOldProc, 0);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 42);
    EXPECT_EQ(GetWindowProc(w), Doubling);
}

TEST_F(WindowTest, ClientAreaAndCoordinateMappingFollowTheFrame) {
    HWND top = MakeWindow(WS_POPUP | WS_BORDER | WS_CAPTION | WS_VISIBLE, 100, 50, 200, 150);
    RECT wr, cr;
    GetWindowRect(top, &wr);
    GetClientRect(top, &cr);
    EXPECT_EQ(wr.left, 100);
    EXPECT_EQ(wr.bottom - wr.top, 150);
    EXPECT_EQ(cr.right, 200 - 2);  // one-pixel border each side
    // The caption metric counts one line that the border already covers, hence the -1. With a
    // metric of 20, the height would be 150 - 2 - 19 = 129.
    EXPECT_EQ(cr.bottom, 150 - 2 - (GetSystemMetrics(SM_CYCAPTION) - 1));  // and the caption
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, top, 3);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(p.x, origin.x + 10 + 1);
    EXPECT_EQ(p.y, origin.y + 20 + 1);
    // Mapping from window 0, the screen, back into the client area of `top` leaves the child's
    // position plus its border: 10 + 1 = 11.
    POINT q = p;
    MapWindowPoints(0, top, &q, 1);
    EXPECT_EQ(q.x, 11);
    EXPECT_EQ(WindowFromPoint(p), child);
    EXPECT_EQ(GetDlgItem(top, 3), child);
    EXPECT_EQ(GetDlgCtrlID(child), 3);
}

// A sibling answering HTTRANSPARENT on top (a panel framing the controls
// after it) leaves the point to the window beneath it.
TEST_F(WindowTest, TransparentSiblingLetsTheWindowBeneathTakeThePoint) {
    // Without a border the client area starts at (100, 50). Screen point (120, 70) is client (20,
    // 20), inside both children; (250, 150) is client (150, 100), inside the transparent child
    // alone, so the parent gets it.
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 50, 200, 150);
    MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, top, 1, [](HWND, UINT m, WPARAM, LPARAM) {
        return m == WM_NCHITTEST ? std::optional<LRESULT>(HTTRANSPARENT) : std::nullopt;
    });
    HWND beneath = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, 2);
    EXPECT_EQ(WindowFromPoint(POINT{120, 70}), beneath);
    EXPECT_EQ(WindowFromPoint(POINT{250, 150}), top);
}

TEST_F(WindowTest, TopmostBandStaysAboveActivatedWindowsAndNoActivateKeepsTheActiveOne) {
    HWND a = MakeWindow(kPopup, 0, 0, 100, 100);
    HWND help = MakeWindow(WS_POPUP | WS_CAPTION, 30, 40, 120, 60);
    HWND b = MakeWindow(kPopup, 10, 10, 100, 100);
    ASSERT_EQ(GetActiveWindow(), b);
    // The quick-help popup: topmost, shown, not activated, neither moved nor sized.
    SetWindowPos(help, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(help, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetTopWindow(0), help);

    // Activation raises `a` above `b`, but only to the top of the ordinary windows: `help` stays
    // first and `a` comes right after it.
    SetActiveWindow(a);
    EXPECT_EQ(GetTopWindow(0), help);
    EXPECT_EQ(GetWindow(help, GW_HWNDNEXT), a);

    // 0x35 is SWP_NOSIZE, SWP_NOZORDER, SWP_NOACTIVATE and SWP_FRAMECHANGED together, so the zero
    // size and the zero insertion handle are ignored. 0x36 below has SWP_NOMOVE in place of
    // SWP_NOSIZE.
    SetWindowPos(help, 0, 200, 210, 0, 0, 0x35);  // move: no size, z-order, activation
    GetWindowRect(help, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.right - r.left, 120);
    SetWindowPos(help, 0, 0, 0, 80, 90, 0x36);  // size: no move, z-order, activation
    GetWindowRect(help, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 90);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetTopWindow(0), help);

    ShowWindow(help, SW_HIDE);
    ShowWindow(help, SW_SHOWNOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), a);
    // Once out of the topmost band, `help` competes like the other windows, so activating `b` can
    // now put `b` above it.
    SetWindowPos(help, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(b);
    EXPECT_EQ(GetTopWindow(0), b);
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocusNamingEachOther) {
    HWND top = MakeWindow(kPopup, 0, 0, 200, 200);
    HWND one = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, 1);
    HWND two = MakeWindow(WS_CHILD | WS_VISIBLE, 30, 0, 20, 20, top, 2);
    // The focus is placed before the sequences are attached, so the messages of this first move
    // don't appear in them.
    SetFocus(one);
    MessageSequence seq(one);
    seq.Only({WM_SETFOCUS, WM_KILLFOCUS});
    MessageSequence seq2(two);
    seq2.Only({WM_SETFOCUS, WM_KILLFOCUS});
    EXPECT_EQ(SetFocus(two), one);
    EXPECT_TRUE(seq.Matches({{Received, WM_KILLFOCUS, two, 0}}));
    EXPECT_TRUE(seq2.Matches({{Received, WM_SETFOCUS, one, 0}}));
    EnableWindow(top, FALSE);  // disabling takes the focus away
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_FALSE(IsWindowEnabled(top));
    EnableWindow(top, TRUE);
}

TEST_F(WindowTest, DestroyingTheActiveWindowActivatesItsOwner) {
    HWND owner = MakeOwner();
    HWND popup = MakeWindow(kPopup, 40, 40, 100, 80, owner);
    EXPECT_EQ(GetActiveWindow(), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = MakeOwner();
    HWND owned = MakeWindow(kPopup, 40, 40, 100, 80, owner);
    // `other` is created last and starts on top. Activating the owner must lift the pair past it
    // with the owned window still in front, giving owned, owner, other.
    HWND other = MakeWindow(kPopup, 60, 60, 100, 80);
    EXPECT_EQ(GetTopWindow(0), other);
    SetActiveWindow(owner);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetTopWindow(0), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
}

TEST_F(WindowTest, SystemMenuCloseCanBeGreyedSoAltF4DoesNothing) {
    bool closed = false;
    HWND w = MakeWindow(kPopup, 0, 0, 100, 100, 0, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_CLOSE) {
            closed = true;
        }
        return std::optional<LRESULT>();
    });
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(menu);
    // The call returns the state before the change, so MF_ENABLED shows that the item existed and
    // was not greyed; a missing item would give -1.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(closed);
    EnableMenuItem(menu, SC_CLOSE, MF_ENABLED);
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(w));  // DefWindowProc's WM_CLOSE destroys it
}

TEST_F(WindowTest, WindowTextIsCutAtTheBuffer) {
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    SetWindowText(w, "Corvane Console");
    char buf[8];
    // The buffer size counts the terminating zero: 8 bytes hold 7 characters, and 1 byte holds the
    // terminator alone. The length query still reports the full 15.
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Corvane");
    EXPECT_EQ(GetWindowText(w, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetWindowTextLength(w), 15);
}

}  // namespace
