// The mouse on a toolbar, through the input queue: capture and tracking,
// the notifications and commands the owner gets, check buttons and radio
// groups, hit testing around separators and hidden buttons.

#include "controls/toolbar/tests/toolbar_fixture.h"

namespace {

constexpr BYTE kOn = TBSTATE_ENABLED;
constexpr int kMid = 15;  // a row inside the buttons

using MouseInput = ToolbarTest;
using wintest::Drive;
using wintest::Script;

// Only the completed clicks among the owner's commands.
std::vector<WORD> Clicks(const std::vector<ToolbarTest::Command>& commands) {
    std::vector<WORD> ids;
    // A notification has its code in the high word of lParam, so an lParam of 0 marks a completed
    // click.
    for (const auto& [wParam, lParam] : commands) {
        if (lParam == 0) {
            ids.push_back(wParam);
        }
    }
    return ids;
}

TEST_F(MouseInput, PushButtonShowsPressedOnlyWhileThePointerIsOverItAndReportsTheRelease) {
    ASSERT_NE(Make({{kSquare, 101, kOn, TBSTYLE_BUTTON}}), 0);
    const int x = CellLeft(0) + 12;
    Drive(Script()
              .Do([&] { Down(x, kMid); })
              .Check([&] {
                  EXPECT_EQ(GetCapture(), bar_);
                  EXPECT_EQ(Send(TBC_ISPRESSED, 101), TBSTATE_PRESSED);
                  // One pixel in from the left edge lies the line that is shadow on a pressed
                  // button and highlight on a raised one, which makes it a probe for how the
                  // button was drawn.
                  EXPECT_EQ(Pixel(CellLeft(0) + 1, 10), GetSysColor(COLOR_BTNSHADOW))
                      << "drawn pressed at once";
                  EXPECT_EQ(Commands(), (std::vector<Command>{Note(101, TBCN_BUTTONDOWN)}));
              })
              .Do([&] { Move(x, 60); })
              .Check([&] {
                  // Row 60 is below the 32-pixel toolbar; the move still arrives because the mouse
                  // is captured.
                  EXPECT_EQ(Send(TBC_ISPRESSED, 101), 0) << "raised once the pointer left";
                  EXPECT_EQ(Commands().size(), 1u);
              })
              .Do([&] { Move(x + 5, kMid); })
              .Check([&] { EXPECT_EQ(Send(TBC_ISPRESSED, 101), TBSTATE_PRESSED); })
              .Do([&] { Up(x + 5, kMid); }));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Send(TBC_ISPRESSED, 101), 0);
    EXPECT_EQ(Commands(), (std::vector<Command>{Note(101, TBCN_BUTTONDOWN),
                                                Note(101, TBCN_BUTTONUP), Click(101)}));
}

TEST_F(MouseInput, ReleasingOffTheButtonSendsNoCommandAndLeavesItRaised) {
    ASSERT_NE(Make({{kSquare, 101, kOn, TBSTYLE_BUTTON}, {kSquare, 102, kOn, TBSTYLE_BUTTON}}), 0);
    Drive(
        Script().Do([&] { Down(CellLeft(0) + 12, kMid); }).Do([&] { Up(CellLeft(1) + 12, kMid); }));
    // The mouse button came up over 102, yet both notifications name 101, the button captured at
    // the press.
    EXPECT_EQ(Commands(),
              (std::vector<Command>{Note(101, TBCN_BUTTONDOWN), Note(101, TBCN_BUTTONUP)}));
    EXPECT_EQ(Send(TBC_ISPRESSED, 101), 0);
    Paint();
    EXPECT_EQ(Pixel(CellLeft(0) + 1, 10), GetSysColor(COLOR_BTNHIGHLIGHT)) << "drawn raised";
}

TEST_F(MouseInput, DisabledButtonCapturesAndNotifiesButNeverCommands) {
    // A check button is used so that a click wrongly completed would leave a checked bit behind.
    ASSERT_NE(Make({{kSquare, 101, 0, TBSTYLE_CHECK}}), 0);
    Drive(Script()
              .Do([&] { Down(CellLeft(0) + 12, kMid); })
              .Check([&] {
                  EXPECT_EQ(GetCapture(), bar_);
                  EXPECT_EQ(Send(TBC_GETSTATE, 101), 0) << "not pressed";
              })
              .Do([&] { Up(CellLeft(0) + 12, kMid); }));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Send(TBC_GETSTATE, 101), 0) << "not checked either";
    EXPECT_EQ(Commands(),
              (std::vector<Command>{Note(101, TBCN_BUTTONDOWN), Note(101, TBCN_BUTTONUP)}));
}

TEST_F(MouseInput, CheckButtonTogglesOnEveryClick) {
    ASSERT_NE(Make({{kSquare, 101, kOn, TBSTYLE_CHECK}}), 0);
    const int x = CellLeft(0) + 12;
    Drive(Script()
              .Do([&] {
                  Down(x, kMid);
                  Up(x, kMid);
              })
              .Check([&] { EXPECT_EQ(Send(TBC_ISCHECKED, 101), TBSTATE_CHECKED); })
              .Do([&] {
                  Down(x, kMid);
                  Up(x, kMid);
              }));
    EXPECT_EQ(Send(TBC_ISCHECKED, 101), 0);
    // The bit went from 0 to checked and back, and both clicks were reported, unlike a second
    // click on a radio button.
    EXPECT_EQ(Clicks(Commands()), (std::vector<WORD>{101, 101}));
}

TEST_F(MouseInput, RadioGroupKeepsExactlyOneChecked) {
    // Two groups: 1-3, and 4-5 after a separator that is not part of either.
    ASSERT_NE(Make({{kSquare, 1, kOn | TBSTATE_CHECKED, TBSTYLE_CHECKGROUP},
                    {kSquare, 2, kOn, TBSTYLE_CHECKGROUP},
                    {kSquare, 3, kOn, TBSTYLE_CHECKGROUP},
                    {0, 0, 0, TBSTYLE_SEP},
                    {kSquare, 4, kOn | TBSTATE_CHECKED, TBSTYLE_CHECKGROUP},
                    {kSquare, 5, kOn, TBSTYLE_CHECKGROUP}}),
              0);
    // Collects the checked ids in order; the separator's id 0 is not asked for.
    auto checked = [&] {
        std::vector<WORD> ids;
        for (WORD id = 1; id <= 5; ++id) {
            if (Send(TBC_ISCHECKED, id) == TBSTATE_CHECKED) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    const int third = CellLeft(2) + 12;
    Drive(Script().Do([&] {
        Down(third, kMid);
        Up(third, kMid);
    }));
    // Checking 3 cleared 1, while 4 stayed checked because the separator ends the first group.
    EXPECT_EQ(checked(), (std::vector<WORD>{3, 4}));
    EXPECT_EQ(Clicks(Commands()), (std::vector<WORD>{3}));

    Drive(Script().Do([&] {
        Down(third, kMid);
        Up(third, kMid);
    }));
    EXPECT_EQ(checked(), (std::vector<WORD>{3, 4}));
    // The command list has not been cleared since the first click, so one entry means the second
    // click added none.
    EXPECT_EQ(Clicks(Commands()), (std::vector<WORD>{3})) << "a checked member sends nothing";
    EXPECT_EQ(Send(TBC_ISPRESSED, 3), 0);
    Paint();
    // A checked button that is not pressed gets the raised frame, so this pixel is highlight; a
    // press left behind would make it shadow.
    EXPECT_EQ(Pixel(CellLeft(2) + 1, 10), GetSysColor(COLOR_BTNHIGHLIGHT))
        << "and comes up again: drawn checked, not pressed";

    // The check moves from 3 back to 1 without a mouse click, and the second group again stays out
    // of it.
    EXPECT_EQ(Send(TBC_CHECK, 1, 1), 1);
    EXPECT_EQ(checked(), (std::vector<WORD>{1, 4})) << "TBC_CHECK keeps the group too";
}

TEST_F(MouseInput, HitTestingSkipsSeparatorsAndHiddenButtons) {
    // Button 1 at 8-32, an 8-pixel separator, hidden 2 taking no room, 3 at
    // 41-65, a 20-pixel separator, 4 at 86-110.
    ASSERT_NE(Make({{kSquare, 1, kOn, 0},
                    {0, 90, 0, TBSTYLE_SEP},
                    {kSquare, 2, kOn | TBSTATE_HIDDEN, 0},
                    {kSquare, 3, kOn, 0},
                    {20, 91, 0, TBSTYLE_SEP},
                    {kSquare, 4, kOn, 0}}),
              0);
    struct Point {
        int x, y;
        WORD expected;  // 0: nothing
    };
    // A button advances the row by 25 and the hidden one by nothing: 8 + 25 = 33, + 8 = 41, + 25 =
    // 66, + 20 = 86. The points try the first and last column of each visible button and the
    // columns just outside, then rows 2 and 29 of button 1 with the rows just outside.
    const Point points[] = {
        {7, kMid, 0},  {8, kMid, 1},  {32, kMid, 1}, {33, kMid, 0}, {40, kMid, 0},  {41, kMid, 3},
        {65, kMid, 3}, {66, kMid, 0}, {85, kMid, 0}, {86, kMid, 4}, {110, kMid, 4}, {111, kMid, 0},
        {20, 1, 0},    {20, 2, 1},    {20, 29, 1},   {20, 30, 0},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        // Cleared for each point, so that the emptiness test below sees this point's messages
        // alone.
        Commands().clear();
        Drive(Script().Do([&] {
            Down(p.x, p.y);
            Up(p.x, p.y);
        }));
        EXPECT_EQ(Clicks(Commands()),
                  p.expected ? std::vector<WORD>{p.expected} : std::vector<WORD>{});
        if (p.expected == 0) {
            EXPECT_TRUE(Commands().empty()) << "nothing hit: not even a notification";
        }
    }

    EXPECT_EQ(Send(TBC_HIDE, 1, 1), 1);
    Commands().clear();
    Drive(Script().Do([&] {
        // With 1 hidden the separator covers 8 to 15, so 41 - 25 = 16 is the first column of
        // button 3.
        Down(41 - 25, kMid);
        Up(41 - 25, kMid);
    }));
    EXPECT_EQ(Clicks(Commands()), (std::vector<WORD>{3})) << "3 moved left by 25";
}

TEST_F(MouseInput, HeldButtonDeletedLetsGoAndAMovedOneIsFollowed) {
    ASSERT_NE(Make({{kSquare, 1, kOn, 0}, {kSquare, 2, kOn, 0}}), 0);
    const TBBUTTON front{kSquare, 9, kOn, 0};
    Drive(Script()
              .Do([&] { Down(CellLeft(1) + 12, kMid); })
              .Do([&] { EXPECT_EQ(Send(TBC_DELETEBUTTON, 1), 1); })
              .Check([&] { EXPECT_EQ(GetCapture(), 0); })
              .Do([&] { Up(CellLeft(1) + 12, kMid); }));
    // Deleting the held button ends the hold, so the later release finds no captured button and
    // sends not even TBCN_BUTTONUP.
    EXPECT_EQ(Commands(), (std::vector<Command>{Note(2, TBCN_BUTTONDOWN)}));

    Commands().clear();
    EXPECT_EQ(Send(TBC_INSERTBUTTON, 1, TbButtonParam(&front)), 1);
    // Both inserted buttons have id 9, so the messages cannot tell them apart; position decides
    // which one is followed.
    EXPECT_EQ(Send(TBC_INSERTBUTTON, 2, TbButtonParam(&front)), 1);
    // 1, 9, 9: hold the second 9, insert before it, release where it went.
    Drive(Script()
              .Do([&] { Down(CellLeft(2) + 12, kMid); })
              .Do([&] { EXPECT_EQ(Send(TBC_INSERTBUTTON, 0, TbButtonParam(&front)), 1); })
              .Do([&] { Up(CellLeft(3) + 12, kMid); }));
    // The insertion at 0 moved the held button from position 2 to 3, so the release over cell 3
    // counts as over it. Had the position stayed at 2, the release would have hit another button
    // and Click(9) would be missing.
    EXPECT_EQ(Commands(),
              (std::vector<Command>{Note(9, TBCN_BUTTONDOWN), Note(9, TBCN_BUTTONUP), Click(9)}));
    TBBUTTON b{};
    // Read by position, as three buttons now share id 9.
    Send(TBC_GETBUTTON, 3, TbButtonParam(&b));
    EXPECT_EQ(b.bState, kOn) << "the followed button came up";
}

}  // namespace
