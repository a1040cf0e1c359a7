// What the controls receive and tell their owner, in order, as tables.
#include <gtest/gtest.h>

#include "platform/testing/harness.h"

namespace {

using wintest::Any;
using wintest::Expected;
using wintest::MessageSequence;
using wintest::Received;
using wintest::SentToOwner;

// Records the messages a control receives and those it sends to its owner, and compares them in
// order with a table. SetUp creates a visible owner window, Child puts the control under test in
// it, and TearDown destroys the windows. A test sets the control up first, then attaches a
// MessageSequence, narrows it with Only and acts. Creation messages are pumped before the
// recording starts, so they cannot appear in the table.
class SequenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window class outlives a single test, so it is registered once per process. A failed
        // registration leaves the flag false and the next SetUp tries again.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "SequenceOwner";
            registered = RegisterClass(&wc) != 0;
        }
        owner_ = CreateWindow("SequenceOwner", "owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20,
                              20, 300, 240, 0, 0, 0, nullptr);
        wintest::PumpMessages();
    }
    void TearDown() override { wintest::DestroyAllWindows(); }
    HWND Child(const char* cls, DWORD style, int x, int y, int w, int h, int id) {
        HWND hwnd = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, owner_,
                                 static_cast<HMENU>(id), 0, nullptr);
        wintest::PumpMessages();
        return hwnd;
    }
    void Click(HWND hwnd, int x, int y) {
        wintest::InjectClick(wintest::ScreenPointIn(hwnd, x, y));
        wintest::PumpMessages();
    }
    HWND owner_ = 0;
};

TEST_F(SequenceTest, EditTellsUpdateThenChangeOnSetText) {
    HWND edit = Child("EDIT", WS_BORDER, 10, 10, 200, 24, 105);
    MessageSequence seq(edit);
    // Messages outside this list are left out of the comparison, so the table need not name
    // painting or focus traffic.
    seq.Only({WM_SETTEXT, WM_COMMAND});
    SetWindowText(edit, "Corvane");
    // In WM_COMMAND the control's id is in wParam; lParam has the handle in the low word and the
    // notification code in the high word.
    EXPECT_TRUE(seq.Matches({
        {Received, WM_SETTEXT, 0, Any},
        {SentToOwner, WM_COMMAND, 105, MAKELPARAM(edit, EN_UPDATE), "EN_UPDATE"},
        {SentToOwner, WM_COMMAND, 105, MAKELPARAM(edit, EN_CHANGE), "EN_CHANGE"},
    }));
}

TEST_F(SequenceTest, ListBoxClickTakesFocusThenSelects) {
    HWND list = Child("LISTBOX", WS_BORDER | LBS_NOTIFY, 10, 10, 200, 100, 104);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    MessageSequence seq(list);
    seq.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND});
    // At y = 3 the click falls on the first line. Focus is taken before the selection changes, and
    // both happen before the button is released.
    Click(list, 10, 3);
    EXPECT_TRUE(seq.Matches({
        {Received, WM_LBUTTONDOWN, MK_LBUTTON, Any},
        {SentToOwner, WM_COMMAND, 104, MAKELPARAM(list, LBN_SETFOCUS), "LBN_SETFOCUS"},
        {SentToOwner, WM_COMMAND, 104, MAKELPARAM(list, LBN_SELCHANGE), "LBN_SELCHANGE"},
        {Received, WM_LBUTTONUP, 0, Any},
    }));
}

TEST_F(SequenceTest, ScrollBarArrowClick) {
    HWND bar = Child("SCROLLBAR", SBS_VERT, 250, 10, 20, 150, 107);
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    MessageSequence seq(bar);
    seq.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_VSCROLL});
    // The bar is 150 high, so 145 is inside the arrow at its lower end. For scroll messages the
    // handle is in the high word of lParam.
    Click(bar, 10, 145);
    EXPECT_TRUE(seq.Matches({
        {Received, WM_LBUTTONDOWN, MK_LBUTTON, Any},
        {SentToOwner, WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, bar), "SB_LINEDOWN"},
        {Received, WM_LBUTTONUP, 0, Any},
        {SentToOwner, WM_VSCROLL, SB_ENDSCROLL, MAKELPARAM(0, bar), "SB_ENDSCROLL"},
    }));
}

}  // namespace
