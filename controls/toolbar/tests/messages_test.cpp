// The TBC_ messages with their results, for buttons that exist and for
// command ids that no button has; the button list and the bitmap table.

#include <cstring>

#include "controls/toolbar/tests/toolbar_fixture.h"
#include "platform/kernel/testing_seams.h"

namespace {

constexpr BYTE kOn = TBSTATE_ENABLED;
constexpr WORD kUnknown = 999;

using Messages = ToolbarTest;

// Each pass ends with its bit cleared again, so the next one starts from state 0 and TBC_GETSTATE
// can be expected to equal the single bit.
TEST_F(Messages, EveryBitMessageSetsAndQueriesItsOwnBitAndAnswersUnknownIds) {
    struct Row {
        UINT set;
        UINT query;
        BYTE bit;
    };
    const Row rows[] = {
        {TBC_ENABLE, TBC_ISENABLED, TBSTATE_ENABLED},
        {TBC_CHECK, TBC_ISCHECKED, TBSTATE_CHECKED},
        {TBC_PRESS, TBC_ISPRESSED, TBSTATE_PRESSED},
        {TBC_HIDE, TBC_ISHIDDEN, TBSTATE_HIDDEN},
        {TBC_INDETERMINATE, TBC_ISINDETERMINATE, TBSTATE_INDETERMINATE},
    };
    ASSERT_NE(Make({{kSquare, 101, 0, TBSTYLE_BUTTON}, {kSquare, 102, 0, TBSTYLE_BUTTON}}), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        EXPECT_EQ(Send(r.set, 101, 1), 1);
        EXPECT_EQ(Send(r.query, 101), r.bit) << "the bit itself, not a Boolean";
        EXPECT_EQ(Send(TBC_GETSTATE, 101), r.bit);
        EXPECT_EQ(Send(r.query, 102), 0) << "the other button is untouched";
        // MAKELPARAM(0, 1) is 0x10000: nonzero as a whole, but with a low word of 0, so it clears
        // the bit.
        EXPECT_EQ(Send(r.set, 101, MAKELPARAM(0, 1)), 1) << "only the low word sets";
        EXPECT_EQ(Send(r.query, 101), 0);
        EXPECT_EQ(Send(r.set, kUnknown, 1), 0);
        EXPECT_EQ(Send(r.query, kUnknown), -1);
    }
    // The value sent is 0x105, of which the byte 0x05 is kept.
    EXPECT_EQ(Send(TBC_SETSTATE, 102, kOn | TBSTATE_CHECKED | 0x100), 1);
    EXPECT_EQ(Send(TBC_GETSTATE, 102), kOn | TBSTATE_CHECKED) << "the low byte only";
    EXPECT_EQ(Send(TBC_SETSTATE, kUnknown, kOn), 0);
    EXPECT_EQ(Send(TBC_GETSTATE, kUnknown), -1);
    EXPECT_EQ(Send(TBC_POSITIONFROMID, 102), 1);
    EXPECT_EQ(Send(TBC_POSITIONFROMID, kUnknown), -1);
}

TEST_F(Messages, TheFirstButtonWithAnIdIsTheOneAddressed) {
    ASSERT_NE(Make({{kSquare, 5, kOn, 0}, {kSquare, 5, kOn, 0}}), 0);
    EXPECT_EQ(Send(TBC_POSITIONFROMID, 5), 0);
    Send(TBC_CHECK, 5, 1);
    TBBUTTON second{};
    // The second button shares id 5 with the first, so it has to be read by its position.
    Send(TBC_GETBUTTON, 1, TbButtonParam(&second));
    EXPECT_EQ(second.bState, kOn);
}

TEST_F(Messages, ListPositionsInsertDeleteAndRead) {
    ASSERT_NE(Make({{kSquare, 1, kOn, 0}, {0, 2, 0, TBSTYLE_SEP}, {kSquare, 3, kOn, 0}}), 0);
    EXPECT_EQ(Send(TBC_BUTTONCOUNT), 3);
    TBBUTTON b{};
    ASSERT_EQ(Send(TBC_GETBUTTON, 1, TbButtonParam(&b)), 1);
    EXPECT_EQ(b.iGlyph, 8) << "a separator added with width 0 is 8 wide";
    EXPECT_EQ(Send(TBC_GETBUTTON, 3, TbButtonParam(&b)), 0);

    const TBBUTTON front{kSquare, 10, kOn, 0};
    const TBBUTTON far{kSquare, 11, kOn, 0};
    const TBBUTTON gap{-4, 12, 0, TBSTYLE_SEP};
    // From 1, 2, 3 the list becomes 10, 1, 2, 3, then 10, 1, 2, 3, 11, and the gap at position 2
    // makes it 10, 1, 12, 2, 3, 11.
    EXPECT_EQ(Send(TBC_INSERTBUTTON, 0, TbButtonParam(&front)), 1);
    EXPECT_EQ(Send(TBC_INSERTBUTTON, 99, TbButtonParam(&far)), 1) << "past the end appends";
    EXPECT_EQ(Send(TBC_INSERTBUTTON, 2, TbButtonParam(&gap)), 1);
    std::vector<WORD> ids;
    for (int pos = 0; Send(TBC_GETBUTTON, pos, TbButtonParam(&b)) == 1; ++pos) {
        ids.push_back(b.idCmd);
    }
    EXPECT_EQ(ids, (std::vector<WORD>{10, 1, 12, 2, 3, 11}));
    Send(TBC_GETBUTTON, 2, TbButtonParam(&b));
    EXPECT_EQ(b.iGlyph, 8) << "a negative separator width becomes 8 too";

    // Six entries take positions 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(Send(TBC_DELETEBUTTON, 6), 0);
    EXPECT_EQ(Send(TBC_DELETEBUTTON, 0), 1);
    EXPECT_EQ(Send(TBC_POSITIONFROMID, 1), 0);
    EXPECT_EQ(Send(TBC_BUTTONCOUNT), 5);
}

TEST_F(Messages, AddingButtonsWithoutMemoryLeavesTheListAsItWas) {
    ASSERT_NE(Make({{kSquare, 1, kOn, 0}}), 0);
    const TBBUTTON more[2] = {{kSquare, 2, kOn, 0}, {kSquare, 3, kOn, 0}};
    // A countdown of 1 makes the next allocation fail and 0 switches the failure off, so the same
    // add succeeds below once there is memory.
    SetAllocationFailureCountdown(1);
    EXPECT_EQ(Send(TBC_ADDBUTTONS, 2, TbButtonParam(more)), 0);
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(Send(TBC_BUTTONCOUNT), 1);
    EXPECT_EQ(Send(TBC_POSITIONFROMID, 1), 0);
    EXPECT_EQ(Send(TBC_ADDBUTTONS, 2, TbButtonParam(more)), 1);
    EXPECT_EQ(Send(TBC_BUTTONCOUNT), 3);
    EXPECT_EQ(Send(TBC_ADDBUTTONS, 1, 0), 0) << "no records to read";
}

TEST_F(Messages, StripsCountGlyphsInTheOrderTheyWereAdded) {
    ASSERT_NE(Make({}), 0);
    const HINSTANCE self = GetProgramInstance();
    auto add = [&](int glyphs, HINSTANCE module, WORD id) {
        // The module goes in the low word and the resource id in the high word; with module 0 the
        // high word is a bitmap handle.
        return Send(TBC_ADDBITMAP, glyphs, MAKELPARAM(module, id));
    };
    EXPECT_EQ(add(kStripGlyphs, self, kStripId), 0) << "the strip CREATETOOLBAR added";
    EXPECT_EQ(add(2, self, kStripId), 0) << "the same strip answers with its first glyph";
    // Entry sizes decide the later answers. The first strip grows to 6, so strip 301 starts at 6
    // and its 3 glyphs end before 9; the new entry of 8 starts at 9 and the bitmap handle at 17.
    // The failed add takes no index, so the last strip gets 18.
    EXPECT_EQ(add(6, self, kStripId), 0) << "the last entry grows to the request";
    EXPECT_EQ(add(3, self, 301), 6);
    EXPECT_EQ(add(8, self, kStripId), 9) << "an earlier entry does not grow: a new one is added";
    EXPECT_EQ(add(1, 0, 0x1234), 17);
    SetAllocationFailureCountdown(1);
    EXPECT_EQ(add(1, self, 302), -1);
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(add(1, self, 302), 18);
}

TEST_F(Messages, InstanceThatCannotBeLockedAnswersLikeAMissingButton) {
    ASSERT_NE(Make({{kSquare, 1, kOn, TBSTYLE_CHECKGROUP}, {kSquare, 2, kOn, TBSTYLE_CHECKGROUP}}),
              0);
    TBBUTTON b{};
    struct Row {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // TBC_ADDBUTTONS gets a real record, so that its 0 comes from the failed lock and not from a
    // null pointer.
    const Row rows[] = {
        {TBC_CHECK, 1, 1, 0},
        {TBC_ISCHECKED, 1, 0, -1},
        {TBC_SETSTATE, 2, 0, 0},
        {TBC_GETSTATE, 2, 0, -1},
        {TBC_POSITIONFROMID, 2, 0, -1},
        {TBC_GETBUTTON, 0, TbButtonParam(&b), 0},
        {TBC_DELETEBUTTON, 0, 0, 0},
        {TBC_ADDBUTTONS, 1, TbButtonParam(&b), 0},
        {TBC_ADDBITMAP, 1, MAKELPARAM(0, 1), -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.msg);
        // Armed anew in each pass and switched off after the message, so the checks after the loop
        // can read the list.
        SetLockFailureCountdown(1);
        EXPECT_EQ(Send(r.msg, r.wParam, r.lParam), r.result);
        SetLockFailureCountdown(0);
    }
    // Had a message got through, it would show here: one button fewer or more, state 0 on button
    // 2, or button 1 checked.
    EXPECT_EQ(Send(TBC_BUTTONCOUNT), 2);
    EXPECT_EQ(Send(TBC_GETSTATE, 2), kOn);
    EXPECT_EQ(Send(TBC_ISCHECKED, 1), 0);
}

}  // namespace
