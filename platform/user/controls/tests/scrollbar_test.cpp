// The SCROLLBAR control: range and position, and what clicks on its parts
// tell the parent.
#include "platform/user/controls/tests/control_fixture.h"

namespace {

class ScrollBarTest : public ControlTest {
  protected:
    // A vertical bar 20 wide and 200 high: arrows of 20, a thumb of 20.
    HWND Bar() {
        HWND bar = Make("SCROLLBAR", "", SBS_VERT, 50, 20, 20, 200, 107);
        SetScrollRange(bar, SB_CTL, 0, 16, FALSE);
        SetScrollPos(bar, SB_CTL, 8, TRUE);
        TakeHeard();
        return bar;
    }
};

TEST_F(ScrollBarTest, RangeAndPosition) {
    HWND bar = Bar();
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 16);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 40, TRUE), 8);  // returns the old position
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 16);           // kept within the range
    SetScrollRange(bar, SB_CTL, 0, 4, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
}

TEST_F(ScrollBarTest, ClicksOnEachPart) {
    HWND bar = Bar();
    // Thumb at 8 of 16: track 20..180, thumb from 20 + 8 * 140 / 16 = 90 to 110.
    struct {
        const char* part;
        int y;
        std::vector<Heard> heard;
    } rows[] = {
        {"up arrow", 5, {VScroll(SB_LINEUP), VScroll(SB_ENDSCROLL)}},
        {"down arrow", 195, {VScroll(SB_LINEDOWN), VScroll(SB_ENDSCROLL)}},
        {"track above the thumb", 40, {VScroll(SB_PAGEUP), VScroll(SB_ENDSCROLL)}},
        {"track below the thumb", 160, {VScroll(SB_PAGEDOWN), VScroll(SB_ENDSCROLL)}},
        {"thumb without moving", 100, {VScroll(SB_THUMBPOSITION, 8), VScroll(SB_ENDSCROLL)}},
    };
    for (const auto& r : rows) {
        Click(bar, 10, r.y);
        EXPECT_EQ(TakeHeard(), r.heard) << r.part;
    }
    // The control does not move itself; the parent sets the position.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenPositions) {
    HWND bar = Bar();
    Drag(bar, 10, 100, 10, 170);  // 70 pixels down of 140: 8 more steps
    std::vector<Heard> heard = TakeHeard();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], VScroll(SB_THUMBTRACK, 16));
    EXPECT_EQ(heard[1], VScroll(SB_THUMBPOSITION, 16));
    EXPECT_EQ(heard[2], VScroll(SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, HorizontalBarAndKeys) {
    HWND bar = Make("SCROLLBAR", "", SBS_HORZ | WS_TABSTOP, 20, 20, 200, 20, 108);
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    TakeHeard();
    Click(bar, 195, 10);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{HScroll(SB_LINEDOWN), HScroll(SB_ENDSCROLL)}));
    SetFocus(bar);
    Key(VK_HOME);
    Key(VK_NEXT);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{HScroll(SB_TOP), HScroll(SB_ENDSCROLL),
                                               HScroll(SB_PAGEDOWN), HScroll(SB_ENDSCROLL)}));
}

TEST_F(ScrollBarTest, DisabledOrEmptyBarsSayNothing) {
    HWND bar = Bar();
    EnableWindow(bar, FALSE);
    Click(bar, 10, 195);
    EnableWindow(bar, TRUE);
    EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH);
    Click(bar, 10, 195);
    EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
    SetScrollRange(bar, SB_CTL, 0, 0, TRUE);
    Click(bar, 10, 100);  // no thumb in an empty range
    EXPECT_TRUE(TakeHeard().empty());
}

}  // namespace
