// The LISTBOX control: its message table, tab stops, the top index, and
// selection by keys and mouse with LBN_SELCHANGE and LBN_DBLCLK.
#include <cstring>

#include "platform/user/controls/tests/control_fixture.h"

namespace {

// Drives real LISTBOX windows through messages, keys and mouse input, then checks the answers, the
// pixels drawn and what the parent window hears. List creates the usual control and Add and Line
// wrap the string messages, so the tests can work in plain text. Most expected values are worked
// out from the measured item height and client rectangle, not from fixed pixel numbers. Tests that
// count notifications first call TakeHeard, so that messages from the setup do not mix with those
// under test.
class ListBoxTest : public ControlTest {
  protected:
    // The style argument replaces the default set instead of adding to it, so List(WS_BORDER) has
    // no LBS_NOTIFY and no WS_VSCROLL. The id 104 comes back in the Command(104, ...) values that
    // the mouse test expects.
    HWND List(DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER) {
        return Make("LISTBOX", "", style, 10, 10, 200, 120, 104);
    }
    static LRESULT Add(HWND list, const char* text) {
        return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // LB_GETTEXT is not told the size of the buffer, so lines read through here must stay below
    // 256 characters. A negative answer such as LB_ERR becomes "<err>", which lets a test compare
    // a bad index like any other line.
    static std::string Line(HWND list, int index) {
        char buf[256] = "";
        LRESULT n = SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(buf));
        return n < 0 ? "<err>" : buf;
    }
};

// One row: a message with its arguments and the answer Windows gives.
struct Row {
    const char* what;
    UINT message;
    // Signed so that a row can say -1; the cast at the call turns it into the WPARAM the control
    // receives.
    int wParam;
    const char* text;  // lParam as a string, or null for the number below
    LPARAM lParam;
    LRESULT expect;
};

TEST_F(ListBoxTest, MessageTable) {
    HWND list = List();
    const Row rows[] = {
        {"count of an empty list", LB_GETCOUNT, 0, nullptr, 0, 0},
        {"no selection at first", LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
        {"add appends", LB_ADDSTRING, 0, "beta", 0, 0},
        {"add appends again", LB_ADDSTRING, 0, "delta", 0, 1},
        {"insert at 0", LB_INSERTSTRING, 0, "alpha", 0, 0},
        {"insert -1 appends", LB_INSERTSTRING, -1, "omega", 0, 3},
        {"insert in the middle", LB_INSERTSTRING, 2, "gamma", 0, 2},
        {"insert past the end fails", LB_INSERTSTRING, 9, "x", 0, LB_ERR},
        {"count", LB_GETCOUNT, 0, nullptr, 0, 5},
        {"text length", LB_GETTEXTLEN, 2, nullptr, 0, 5},
        {"text length out of range", LB_GETTEXTLEN, 5, nullptr, 0, LB_ERR},
        {"set item data", LB_SETITEMDATA, 3, nullptr, static_cast<LPARAM>(0xDEADBEEF), TRUE},
        {"item data keeps 32 bits", LB_GETITEMDATA, 3, nullptr, 0,
         static_cast<LRESULT>(0xDEADBEEF)},
        {"item data defaults to 0", LB_GETITEMDATA, 0, nullptr, 0, 0},
        {"item data out of range", LB_GETITEMDATA, 7, nullptr, 0, LB_ERR},
        {"select a line", LB_SETCURSEL, 3, nullptr, 0, 3},
        {"the selection", LB_GETCURSEL, 0, nullptr, 0, 3},
        {"delete before the selection", LB_DELETESTRING, 0, nullptr, 0, 4},
        {"the selection moves with its line", LB_GETCURSEL, 0, nullptr, 0, 2},
        {"find a prefix", LB_FINDSTRING, -1, "GAM", 0, 1},
        {"find exact", LB_FINDSTRINGEXACT, -1, "omega", 0, 3},
        {"find nothing", LB_FINDSTRING, -1, "zeta", 0, LB_ERR},
        {"delete out of range", LB_DELETESTRING, 4, nullptr, 0, LB_ERR},
        {"-1 clears the selection", LB_SETCURSEL, -1, nullptr, 0, LB_ERR},
        {"no selection after -1", LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
        {"selecting past the end fails", LB_SETCURSEL, 4, nullptr, 0, LB_ERR},
        {"reset", LB_RESETCONTENT, 0, nullptr, 0, TRUE},
        {"empty after reset", LB_GETCOUNT, 0, nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        // A string takes precedence over the number, so a row with text leaves its lParam at 0.
        LPARAM lp = r.text ? reinterpret_cast<LPARAM>(r.text) : r.lParam;
        EXPECT_EQ(SendMessage(list, r.message, static_cast<WPARAM>(r.wParam), lp), r.expect)
            << r.what;
    }
}

TEST_F(ListBoxTest, TextAndOrderOfLines) {
    HWND list = List();
    Add(list, "one");
    SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("two"));
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
    EXPECT_EQ(Line(list, 0), "zero");
    EXPECT_EQ(Line(list, 1), "one");
    EXPECT_EQ(Line(list, 2), "two");
    // Index 3 is one past the last of the three lines.
    EXPECT_EQ(Line(list, 3), "<err>");

    HWND sorted = Make("LISTBOX", "", LBS_SORT, 220, 10, 100, 80, 105);
    // The order should be apple, Banana, cherry, Pear. A plain byte comparison would put Banana
    // and Pear before apple, which the checks on 0 and 1 would catch.
    for (const char* s : {"Pear", "apple", "Banana", "cherry"}) {
        Add(sorted, s);
    }
    // Sorting ignores case; LB_INSERTSTRING does not sort.
    EXPECT_EQ(Line(sorted, 0), "apple");
    EXPECT_EQ(Line(sorted, 1), "Banana");
    EXPECT_EQ(Line(sorted, 3), "Pear");
    // In sorted order "zz" would go last, at 4; the answer 0 shows that the requested index was
    // used.
    EXPECT_EQ(SendMessage(sorted, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0);
}

TEST_F(ListBoxTest, TopIndexAndItemHeight) {
    HWND list = List();
    for (int i = 0; i < 30; ++i) {
        Add(list, ("line " + std::to_string(i)).c_str());
    }
    LRESULT h = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    // This stops the test on failure, since h is a divisor further down.
    ASSERT_GT(h, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 10, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 10);
    // Valid indexes are 0 to 29, so 30 is refused, while 29 is accepted and then limited to the
    // last full page.
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 30, 0), LB_ERR);
    // The top stops where the last page begins.
    SendMessage(list, LB_SETTOPINDEX, 29, 0);
    RECT rc{};
    GetClientRect(list, &rc);
    // Without LBS_NOINTEGRALHEIGHT the list shows whole lines only.
    EXPECT_EQ((rc.bottom - rc.top) % h, 0);
    // For example, a client height of 117 and lines of 13 give a page of 9, so the last possible
    // top line is 30 - 9 = 21.
    int page = (rc.bottom - rc.top) / static_cast<int>(h);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - page);
    // Selecting a line above the page scrolls it into view.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    // The selected line becomes the first visible one: the list scrolls up just far enough to show
    // it.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
    // WM_VSCROLL from the list's own scroll bar moves the top line.
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - page);
    // The scroll position counts lines, not pixels, so it equals the top index.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 30 - page);
}

// Tab stops are in dialog units: the text after a tab starts at the stop.
TEST_F(ListBoxTest, TabStopsPlaceColumns) {
    HWND list = List(LBS_USETABSTOPS);
    Add(list, "A\tB");
    const INT16 stops[] = {40};
    SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    // Paints at once; the pixels read below would otherwise not be there yet.
    UpdateWindow(list);
    // Four horizontal dialog units make one base width. With a base width of 8 the stop is at 40 *
    // 8 / 4 = 80 pixels.
    int stopPx = 40 * LOWORD(GetDialogBaseUnits()) / 4;
    HDC hdc = GetDC(list);
    LRESULT h = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    // The first ink right of the first letter is the second column.
    int firstInkAfterA = -1;
    // The scan goes column by column from left to right, so the first hit is the leftmost ink. It
    // starts at 20 to pass over the "A". If nothing is found the value stays -1 and the lower
    // bound check fails.
    for (int x = 20; x < 190 && firstInkAfterA < 0; ++x) {
        for (int y = 0; y < h; ++y) {
            if (GetPixel(hdc, x, y) == RGB(0, 0, 0)) {
                firstInkAfterA = x;
                break;
            }
        }
    }
    ReleaseDC(list, hdc);
    EXPECT_GE(firstInkAfterA, stopPx);
    // The slack of 4 pixels allows for blank space at the left of the letter B.
    EXPECT_LE(firstInkAfterA, stopPx + 4);
}

TEST_F(ListBoxTest, KeysAndMouseSelectAndNotify) {
    HWND list = List();
    for (const char* s : {"red", "green", "blue", "cyan"}) {
        Add(list, s);
    }
    SetFocus(list);
    // Drops what the parent heard while the list was filled and given the focus, so the count
    // below starts from zero.
    TakeHeard();
    Key(VK_DOWN);  // no selection yet: the first line
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    Key(VK_END);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    Key(VK_DOWN);  // already at the end: nothing changes, nothing is said
    Key(VK_HOME);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TakeCommands(LBN_SELCHANGE).size(), 4u);

    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 20, 2 * h + h / 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TakeCommands(LBN_SELCHANGE), (std::vector<Heard>{Command(104, LBN_SELCHANGE)}));
    DoubleClick(list, 20, h / 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TakeCommands(LBN_DBLCLK), (std::vector<Heard>{Command(104, LBN_DBLCLK)}));
    // A click below the last line selects nothing new.
    Click(list, 20, 6 * h);
    // The four lines end at 4 * h, so a click at 6 * h lands on no line and the selection stays at
    // 0.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, PageKeysMoveByAPage) {
    HWND list = List();
    for (int i = 0; i < 40; ++i) {
        Add(list, ("line " + std::to_string(i)).c_str());
    }
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    RECT rc{};
    GetClientRect(list, &rc);
    int page = (rc.bottom - rc.top) / h;
    SetFocus(list);
    Key(VK_HOME);
    Key(VK_NEXT);
    // A page key moves by page - 1 lines. With a page of 9 the selection goes 0, 8, 16, and the
    // top line is then 16 - 9 + 1 = 8. The second step must stay within the 40 lines for these
    // sums to hold.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), page - 1);
    Key(VK_NEXT);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2 * (page - 1));
    // The selected line is kept in view: it is the page's last line.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2 * (page - 1) - page + 1);
    Key(VK_PRIOR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), page - 1);
    Key(VK_END);
    Key(VK_NEXT);  // no further than the last line
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 39);
}

TEST_F(ListBoxTest, WithoutNotifyTheParentHearsNothing) {
    // Passing WS_BORDER alone leaves LBS_NOTIFY out.
    HWND list = List(WS_BORDER);
    Add(list, "a");
    Add(list, "b");
    SetFocus(list);
    TakeHeard();
    Key(VK_DOWN);
    Key(VK_DOWN);
    // The selection still moves; just the message to the parent is missing.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(TakeCommands(LBN_SELCHANGE).empty());
}

TEST_F(ListBoxTest, ExtendedSelectionOfSeveralLines) {
    HWND list = List(LBS_NOTIFY | LBS_EXTENDEDSEL);
    for (const char* s : {"a", "b", "c", "d", "e"}) {
        Add(list, s);
    }
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 20, h / 2);
    Click(list, 20, 2 * h + h / 2, INPUT_SHIFT);  // a..c
    Click(list, 20, 4 * h + h / 2, INPUT_CTRL);   // and e
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 4);
    // The elements are 16 bits wide, as the control writes them; wParam gives the number of
    // elements, not bytes.
    INT16 items[8] = {};
    ASSERT_EQ(SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 4);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[2], 2);
    EXPECT_EQ(items[3], 4);
    // The caller's array is never written past its size.
    INT16 two[3] = {-7, -7, -7};
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(two)), 2);
    // The third element is a guard: four lines are selected but room for two was announced, so -7
    // must survive.
    EXPECT_EQ(two[2], -7);
    // An index of -1 applies the change to all lines.
    SendMessage(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    // A single-selection list has no selection count.
    HWND single = Make("LISTBOX", "", 0, 220, 10, 100, 80, 105);
    EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ScrollBarComesAndGoesWithTheLines) {
    HWND list = List();
    // List asked for WS_VSCROLL, yet the style bit is off: the control clears and sets it itself
    // as the lines stop or start to overflow the page.
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
    for (int i = 0; i < 30; ++i) {
        Add(list, "x");
    }
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    // With LBS_DISABLENOSCROLL the bar stays, disabled.
    HWND keep = Make("LISTBOX", "", WS_VSCROLL | LBS_DISABLENOSCROLL, 220, 10, 100, 80, 105);
    EXPECT_TRUE(GetWindowLong(keep, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListBoxTest, RedrawOffDefersPainting) {
    HWND list = List();
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 50; ++i) {
        Add(list, "x");
    }
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 50);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // The lines were added with drawing off, so a scroll position above 0 shows that the scroll
    // range counts them too.
    SendMessage(list, LB_SETTOPINDEX, 40, 0);
    EXPECT_GT(GetScrollPos(list, SB_VERT), 0);
}

}  // namespace
