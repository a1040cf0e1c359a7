// The queue, input and painting: posted messages, WM_PAINT when idle, input
// through the display's queue with hit-testing, capture, keys and clicks.
#include <unistd.h>

#include <vector>

#include "platform/user/hooks.h"

#include "test_windows.h"

using namespace usertest;
using namespace wintest;

namespace {

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// Everything the queue hands out, until it is empty.
std::vector<UINT> Drain() {
    std::vector<UINT> got;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        got.push_back(msg.message);
        // WM_QUIT is recorded but not dispatched, and whatever is still queued behind it stays
        // there.
        if (msg.message == WM_QUIT) {
            break;
        }
        // Translation has to come before dispatch, since it is what turns key messages into the
        // WM_CHARs that the key test expects.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return got;
}

// The window's WM_PAINTs are counted; each fills 0,0-10,10 with `fill`
// when one is given.
void CountPaints(HWND w, int& paints, HBRUSH fill) {
    // The counter is held by reference, so it must live as long as the window can still get a
    // WM_PAINT. An empty optional leaves the message to the default handling.
    Handlers()[w] = [&paints, fill](HWND h, UINT m, WPARAM, LPARAM) {
        if (m != WM_PAINT) {
            return std::optional<LRESULT>();
        }
        ++paints;
        PAINTSTRUCT ps;
        // BeginPaint validates the update region. Without it the window would still need painting,
        // the queue would hand out WM_PAINT again and again, and Drain would not end.
        HDC dc = BeginPaint(h, &ps);
        if (fill != 0) {
            RECT r{0, 0, 10, 10};
            FillRect(dc, &r, fill);
        }
        EndPaint(h, &ps);
        return std::optional<LRESULT>(0);
    };
}

// The window is invalidated before the two messages are posted, yet WM_PAINT comes last, so the
// order is by kind of message and not by time.
TEST_F(WindowTest, PostedMessagesComeBeforePaintAndQuitEndsGetMessage) {
    HWND w = MakeWindow(kPopup, 0, 0, 100, 100);
    // The messages and the first paint from creating the window are cleared away, so that the
    // exact list below holds just what this test causes.
    Drain();
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);  // still there
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT}));
    PostQuitMessage(3);
    // GetMessage returns zero for WM_QUIT, and the exit code 3 given to PostQuitMessage arrives in
    // wParam.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

// It exists to give SetTimer a procedure that is not null, which the test expects to be refused
// with 0, as is a timer without a window.
void CALLBACK NoTimerProc(HWND, UINT, UINT, DWORD) {}

// A timer's WM_TIMER comes when the queue has nothing else: after posted
// messages, to a waiting GetMessage, again after each period, and never
// after KillTimer or once its window is gone.
TEST_F(WindowTest, ATimerComesWhenTheQueueIsEmptyUntilItIsKilled) {
    HWND w = MakeWindow(kPopup, 0, 0, 100, 100);
    Drain();
    user::SetIdleHandler([](bool) { return false; });  // GetMessage waits here
    EXPECT_EQ(SetTimer(w, 7, 200, nullptr), 7u);
    EXPECT_EQ(SetTimer(w, 8, 200, NoTimerProc), 0u);
    EXPECT_EQ(SetTimer(0, 9, 200, nullptr), 0u);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due yet";
    PostMessage(w, WM_USER, 0, 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
        // A posted message or a paint may come ahead of the timer, and one is skipped per round.
        // In the first round that is the WM_USER posted above; the second round shows that the
        // timer comes again without being set anew.
        if (msg.message == WM_USER || msg.message == WM_PAINT) {
            ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
        }
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.hwnd, w);
        EXPECT_EQ(msg.wParam, 7);
    }
    EXPECT_TRUE(KillTimer(w, 7));
    // The second call finds no timer 7 any more and says so.
    EXPECT_FALSE(KillTimer(w, 7));
    // The 1 ms period passes well within the 5 ms sleep, so a timer that outlived its window would
    // be due when the queue is looked at again.
    SetTimer(w, 10, 1, nullptr);
    DestroyWindow(w);
    usleep(5000);
    Drain();
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) << "its window is gone";
    // The idle handler set at the start of the test is replaced, so later tests do not run with
    // it.
    InstallLoopGuard();
}

// Each call multiplies wp by the answer of a nested SendMessage to the same window, until wp is 0
// and the answer is 1. For 5 that is 5 * 4 * 3 * 2 * 1 * 1 = 120, which comes out right only if
// each level keeps its own arguments.
TEST_F(WindowTest, SendMessageIsReentrant) {
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10, 0, 0, [](HWND h, UINT m, WPARAM wp, LPARAM) {
        if (m != WM_USER) {
            return std::optional<LRESULT>();
        }
        if (wp == 0) {
            return std::optional<LRESULT>(1);
        }
        return std::optional<LRESULT>(wp * SendMessage(h, WM_USER, wp - 1, 0));
    });
    EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 120);
}

TEST_F(WindowTest, PaintErasesWithTheClassBrushAndRedrawCanBeSuspended) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 20, 20, 60, 40);
    Drain();
    EXPECT_EQ(WindowPixel(w, 10, 10), GetSysColor(COLOR_WINDOW));
    int paints = 0;
    // A system colour index plus one stands for the brush of that colour, so there is no brush to
    // create or delete.
    CountPaints(w, paints, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
    // While redraw is off the invalidation brings no WM_PAINT; turning it on again is enough to
    // bring one, without a second InvalidateRect.
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    Drain();
    EXPECT_EQ(paints, 0);
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    Drain();
    EXPECT_EQ(paints, 1);
    // The point 5,5 lies in the 10 by 10 square filled by the handler, while 30,30 lies outside it
    // and shows the class brush from the erase.
    EXPECT_EQ(WindowPixel(w, 5, 5), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(WindowPixel(w, 30, 30), GetSysColor(COLOR_WINDOW));
    RECT part{0, 0, 5, 5};
    InvalidateRect(w, &part, FALSE);
    // UpdateWindow paints at once, without the queue, so the count goes up with no Drain in
    // between. Afterwards no update region may be left.
    UpdateWindow(w);
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

// Once nothing needs painting the queue stops looking for paints, but an
// update region left in a hidden window is still painted when the window
// shows, by its style alone, with nothing invalidated in between.
TEST_F(WindowTest, AnUpdateLeftWhileHiddenIsPaintedWhenTheWindowShows) {
    HWND w = MakeWindow(WS_POPUP, 20, 20, 60, 40);
    Drain();
    int paints = 0;
    CountPaints(w, paints, 0);
    InvalidateRect(w, nullptr, TRUE);
    Drain();
    EXPECT_EQ(paints, 0);
    // The style bit is set directly and not through ShowWindow, so the queue has to notice by
    // itself that the waiting region can now be painted.
    SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_VISIBLE);
    Drain();
    EXPECT_EQ(paints, 1);
    // The second Drain shows that the one paint used up the region.
    Drain();
    EXPECT_EQ(paints, 1);
}

// The child covers 40 to 70 in a parent of 50 by 50, so just the part from 40 to 50 can show. With
// the parent at 100,100 that is 140 to 150 on the screen, which is the extent checked at the end.
TEST_F(WindowTest, ChildPaintsAreClippedToTheParentAndTheScreenShowsThem) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
    HWND child = MakeWindow(
        WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, top, 1, [](HWND h, UINT m, WPARAM wp, LPARAM) {
            if (m != WM_ERASEBKGND) {
                return std::optional<LRESULT>();
            }
            // The rectangle is far larger than the child, so the clipping and not the size of the
            // fill decides what gets coloured.
            RECT r{-100, -100, 200, 200};
            FillRect(static_cast<HDC>(wp), &r, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
            return std::optional<LRESULT>(1);
        });
    Drain();
    COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(ScreenPixel(145, 145), hi);
    EXPECT_NE(ScreenPixel(155, 155), hi);  // outside the parent
    EXPECT_NE(ScreenPixel(135, 135), hi);  // the parent's own area
    RECT ext = ExtentOfColor(0, RECT{90, 90, 200, 200}, hi);
    EXPECT_EQ(ext.left, 140);
    EXPECT_EQ(ext.right, 150);
    (void)child;
}

TEST_F(WindowTest, AColourSchemeChangeIsToldAndRepainted) {
    int told = 0;
    // The handler just counts and returns an empty optional, so the default handling of each
    // message still takes place.
    HWND w =
        MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
            if (m == WM_SYSCOLORCHANGE) {
                ++told;
            }
            return std::optional<LRESULT>();
        });
    Drain();
    int index = COLOR_WINDOW;
    COLORREF old = GetSysColor(COLOR_WINDOW), yellow = RGB(255, 255, 0);
    SetSysColors(1, &index, &yellow);
    Drain();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(WindowPixel(w, 20, 20), yellow);
    // The system colours are not tied to this window, so the old one is put back for the tests
    // that follow; the last check shows that this change is repainted as well.
    SetSysColors(1, &index, &old);
    Drain();
    EXPECT_EQ(WindowPixel(w, 20, 20), old);
}

TEST_F(WindowTest, CtlColorDefaultsToTheWindowColours) {
    HWND w = MakeWindow(kPopup, 0, 0, 50, 50);
    HDC dc = GetDC(w);
    // The device context travels in wParam, and lParam holds the window in its low word and the
    // kind of control in its high word. The window has no handler, so the default procedure gives
    // the brush and sets the colours in dc.
    HBRUSH b = static_cast<HBRUSH>(SendMessage(w, WM_CTLCOLOR, dc, MAKELPARAM(w, CTLCOLOR_EDIT)));
    EXPECT_NE(b, 0);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    ReleaseDC(w, dc);
}

// The two vectors grow together, so points[i] belongs to messages[i].
struct Mouse {
    std::vector<UINT> messages;
    std::vector<POINT> points;
};

// The recorder keeps a reference to m, which must outlive the window's use of it. The range of
// messages takes in the button messages and leaves out WM_MOUSEMOVE.
Handler RecordMouse(Mouse& m) {
    return [&m](HWND, UINT msg, WPARAM, LPARAM lp) {
        if (msg >= WM_LBUTTONDOWN && msg <= WM_RBUTTONDBLCLK) {
            m.messages.push_back(msg);
            // The casts to INT16 keep the sign, since a captured mouse to the left of or above the
            // window has negative client coordinates.
            m.points.push_back(
                POINT{static_cast<INT16>(LOWORD(lp)), static_cast<INT16>(HIWORD(lp))});
        }
        return std::optional<LRESULT>();
    };
}

TEST_F(WindowTest, ClicksReachTheWindowUnderThePointInClientCoordinates) {
    Mouse plain, dbl;
    HWND top = MakeWindow(kPopup, 0, 0, 300, 200);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1, RecordMouse(plain));
    HWND b =
        MakeWindow(WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top, 2, RecordMouse(dbl), kDblClass);
    POINT pa = ScreenPointIn(a, 5, 6), pb = ScreenPointIn(b, 7, 8);
    // Two full clicks go to the same point, four events in all, so that the second press can count
    // as a double click.
    auto twice = [](POINT p) {
        InjectClick(p);
        InputEvent e{};
        e.x = p.x;
        e.y = p.y;
        e.kind = InputEvent::MouseDown;
        InjectInputEvent(e);
        e.kind = InputEvent::MouseUp;
        InjectInputEvent(e);
    };
    twice(pa);
    twice(pb);
    Drain();
    // Only a class with CS_DBLCLKS hears of double clicks.
    EXPECT_EQ(plain.messages,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(dbl.messages,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(plain.points[0].x, 5);
    EXPECT_EQ(plain.points[0].y, 6);
    // Index 2 is the WM_LBUTTONDBLCLK, which carries client coordinates just as a plain press
    // does.
    EXPECT_EQ(dbl.points[2].x, 7);
}

TEST_F(WindowTest, AScriptCanClickAnyWindowItFindsWhenTheStepRuns) {
    Mouse m;
    HWND top = MakeWindow(kPopup, 0, 0, 300, 200);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1, RecordMouse(m));
    Script script;
    // The step holds a function and not a handle, so the window is looked up when the step runs;
    // 3,4 is a point in its client area.
    script.ClickWindow([a] { return a; }, 3, 4);
    {
        // The steps are carried out while Drain empties the queue, so the runner must live until
        // Drain returns.
        ScriptRunner runner(script);
        Drain();
    }
    ASSERT_EQ(m.messages.size(), 2u);
    EXPECT_EQ(m.points[0].x, 3);
    EXPECT_EQ(m.points[0].y, 4);
}

TEST_F(WindowTest, CaptureTakesTheMouseWhereverItIs) {
    Mouse m;
    HWND top = MakeWindow(kPopup, 0, 0, 300, 200);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1, RecordMouse(m));
    SetCapture(a);
    // The point lies inside the top window but well outside the small child, so without the
    // capture the child would hear nothing.
    InjectClick(POINT{250, 150});
    Drain();
    ASSERT_EQ(m.messages.size(), 2u);
    POINT expected = {250, 150};
    ScreenToClient(a, &expected);
    // ScreenToClient gives the same conversion for a point outside the window, so the expected
    // value does not depend on the size of the frame.
    EXPECT_EQ(m.points[1].x, expected.x);  // outside the window: negative or beyond its size
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(WindowTest, KeysGoToTheFocusTranslatedIntoCharactersWithTheirKeyState) {
    std::vector<std::pair<UINT, WPARAM>> keys;
    bool ctrlSeen = false;
    HWND w = MakeWindow(kPopup, 0, 0, 100, 100, 0, 0, [&](HWND, UINT m, WPARAM wp, LPARAM) {
        if (m == WM_KEYDOWN || m == WM_CHAR) {
            keys.push_back({m, wp});
        }
        if (m == WM_KEYDOWN && wp == 'S') {
            // The state is read inside the handler, because Ctrl is down just while that key is
            // being handled; a negative value means down. After Drain it must be up again.
            ctrlSeen = GetKeyState(VK_CONTROL) < 0;
        }
        return std::optional<LRESULT>();
    });
    ASSERT_EQ(GetFocus(), w);
    InjectChar('a');
    InjectKey(VK_RETURN);
    InjectKey('S', kCtrl);
    Drain();
    // Virtual keys for letters are the capitals, so 'a' comes as key 'A' followed by the character
    // 'a'. Ctrl+S becomes character 19, the place of S in the alphabet. Key releases are not
    // recorded by the handler.
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'},        {WM_CHAR, 'a'},    {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},
        {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'S'}, {WM_CHAR, 19},  // Ctrl+S
    };
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(ctrlSeen);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(WindowTest, ClicksOnAWindowDisabledByItsOwnedPopupGoNowhere) {
    Mouse m;
    HWND owner = MakeWindow(kPopup, 0, 0, 300, 200, 0, 0, RecordMouse(m));
    HWND popup = MakeWindow(kPopup, 250, 250, 100, 100, owner);
    EnableWindow(owner, FALSE);
    // The point 20,20 is clear of the popup at 250,250, so the owner is what lies under the mouse.
    // Being disabled it gets no message, and the click does not take the activation from the
    // popup.
    InjectClick(ScreenPointIn(owner, 20, 20));
    Drain();
    EXPECT_TRUE(m.messages.empty());
    EXPECT_EQ(GetActiveWindow(), popup);
}

}  // namespace

namespace {

TEST_F(WindowTest, AWindowDrawsOnlyWhereItShowsBelowTheWindowsAboveIt) {
    HWND lower = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND upper = MakeWindow(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    Drain();
    HDC dc = GetDC(lower);
    // The fill reaches beyond the window on every side, so whatever stays uncoloured is due to
    // clipping.
    RECT all{-50, -50, 300, 300};
    FillRect(dc, &all, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
    ReleaseDC(lower, dc);
    COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(ScreenPixel(10, 10), hi);
    EXPECT_NE(ScreenPixel(60, 60), hi);   // under the upper window
    EXPECT_NE(ScreenPixel(120, 20), hi);  // beyond the lower window
    RECT ext = ExtentOfColor(0, RECT{0, 0, 200, 200}, hi);
    EXPECT_EQ(ext.right, 100);
    EXPECT_EQ(ext.bottom, 100);
    // The windows overlap from 50 to 100 both ways, which leaves 10000 - 2500 = 7500 pixels. The
    // exact count would show even a single pixel drawn in the wrong place.
    EXPECT_EQ(CountColor(0, RECT{0, 0, 200, 200}, hi), 100 * 100 - 50 * 50);
    // Moving the upper window away uncovers the lower one, which paints again.
    SetWindowPos(upper, 0, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    // The window colour, and not the highlight drawn before, shows that the uncovered part was
    // erased and painted anew.
    EXPECT_EQ(ScreenPixel(60, 60), GetSysColor(COLOR_WINDOW));
}

// The handler records the messages but does not move the thumb, so all three clicks meet it at
// position 0. Each click gives its own scroll code followed by SB_ENDSCROLL.
TEST_F(WindowTest, ClicksOnAWindowsScrollBarBecomeScrollMessages) {
    std::vector<std::pair<WPARAM, int>> scrolls;
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 20, 20, 120, 200, 0, 0,
                        [&](HWND, UINT m, WPARAM wp, LPARAM lp) {
                            if (m == WM_VSCROLL) {
                                scrolls.push_back({wp, LOWORD(lp)});
                            }
                            return std::optional<LRESULT>();
                        });
    SetScrollRange(w, SB_VERT, 0, 10, FALSE);
    SetScrollPos(w, SB_VERT, 0, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
    RECT wr;
    GetWindowRect(w, &wr);
    int x = wr.right - 9;
    InjectClick(POINT{static_cast<INT16>(x), static_cast<INT16>(wr.bottom - 8)});  // down arrow
    InjectClick(POINT{static_cast<INT16>(x), static_cast<INT16>(wr.top + 8)});     // up arrow
    InjectClick(
        POINT{static_cast<INT16>(x), static_cast<INT16>(wr.bottom - 40)});  // below the thumb
    Drain();
    std::vector<std::pair<WPARAM, int>> expected = {
        {SB_LINEDOWN, 0},  {SB_ENDSCROLL, 0}, {SB_LINEUP, 0},
        {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0},  {SB_ENDSCROLL, 0},
    };
    EXPECT_EQ(scrolls, expected);
    // Dragging the thumb from the top to the end tracks it, then lets go at the end.
    scrolls.clear();
    Script drag;
    // The window spans 20 to 220 on the screen, so the drag runs from y 45 down to y 219, its last
    // row.
    drag.Drag(POINT{static_cast<INT16>(x), static_cast<INT16>(wr.top + 1 + 16 + 8)},
              POINT{static_cast<INT16>(x), static_cast<INT16>(wr.bottom - 1)});
    {
        ScriptRunner runner(drag);
        Drain();
    }
    // The number of SB_THUMBTRACK messages is left open. At least three entries are needed so that
    // the first, the last but one and the last are different ones.
    ASSERT_GE(scrolls.size(), 3u);
    EXPECT_EQ(scrolls.front().first, SB_THUMBTRACK);
    EXPECT_EQ(scrolls[scrolls.size() - 2], (std::pair<WPARAM, int>{SB_THUMBPOSITION, 10}));
    EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
    // With a range of 0 to 10, a position of 99 is cut to 10.
    SetScrollPos(w, SB_VERT, 99, TRUE);  // kept inside the range
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 10);
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);  // an empty range hides the bar
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(WindowTest, DraggingTheCaptionMovesTheWindow) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 50, 60, 200, 100);
    Drain();
    Script script;
    // The press at 150,70 is 10 below the window's top edge and so on the caption. The mouse moves
    // by 30 and 40, which takes the corner from 50,60 to 80,100.
    script.Drag(POINT{150, 70}, POINT{180, 110});
    {
        ScriptRunner runner(script);
        Drain();
    }
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 100);
    // A capture still held after the button is released would keep sending the mouse to this
    // window.
    EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
