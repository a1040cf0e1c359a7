// The control under real mouse and keyboard input from the scripted input
// device: scroll bar clicks, selecting and double-clicking lines, typing in
// the edit field, and VLB_GETSELECTION afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "controls/vbrowse/tests/request_log.h"

namespace {

using wintest::Script;

// P is the page size and is measured as each test object is constructed. Item counts and line
// numbers below are given relative to it, so the tests do not depend on the font or the dialog's
// size.
class Input : public ::testing::Test {
  protected:
    // Tests here use line index 3, as a click target and as the place a selection moves to, so a
    // page needs at least four lines.
    void SetUp() override { ASSERT_GE(P, 4) << "the test dialog shows too few lines"; }
    int P = PageLines();
};

// Points on the scroll bar child, in its client coordinates.
struct ScrollBarPoints {
    // For a bar 100 pixels high with 16-pixel arrows the points are upArrow 8, downArrow 92,
    // pageUp 18, pageDown 82 and thumbFirst 24. They are taken once, so build this after the
    // dialog is open.
    explicit ScrollBarPoints(const Browser& b) {
        RECT rc{};
        GetClientRect(b.scrollBar(), &rc);
        int arrow = GetSystemMetrics(SM_CYVSCROLL);
        x = rc.right / 2;
        upArrow = arrow / 2;
        downArrow = rc.bottom - arrow / 2;
        pageUp = arrow + 2;                // just below the up arrow
        pageDown = rc.bottom - arrow - 2;  // just above the down arrow
        thumbFirst = arrow + arrow / 2;    // the thumb while it stands at 0
    }
    int x, upArrow, downArrow, pageUp, pageDown, thumbFirst;
};

// The requests of one page step: a single VLBN_POSITION on the line the step starts from, then
// `count` requests for neighbouring items. A count of 1 describes a step whose first request
// already fails.
std::vector<Request> PageOf(UINT request, const std::string& from, int count) {
    std::vector<Request> r{{VLBN_POSITION, kBrowserId, from}};
    for (int i = 0; i < count; ++i) {
        r.push_back({request, kBrowserId});
    }
    return r;
}

// With P = 8 the page goes from items 0-7 to 1-8 (line down), 9-16 (page down), 8-15 (line up) and
// 0-7 (page up). Each check lists only the requests caused by its own click.
TEST_F(Input, ScrollBarClicksStepByLineAndByPage) {
    Browser b(NumberedItems(4 * P));
    const auto& items = b.owner().items;
    b.Reset();
    ScrollBarPoints at(b);
    RequestLog log(b);
    b.Drive(
        Script()
            .ClickIn(VLB_IDSCROLL, at.x, at.downArrow)
            .Check([&] {
                log.Expect({{VLBN_POSITION, kBrowserId, items[P - 1]}, {VLBN_GETNEXT, kBrowserId}});
                EXPECT_EQ(b.Lines(), Slice(items, 1, P));
                EXPECT_EQ(b.Thumb(), 1);
            })
            .ClickIn(VLB_IDSCROLL, at.x, at.pageDown)
            .Check([&] {
                log.Expect(PageOf(VLBN_GETNEXT, items[P], P));
                EXPECT_EQ(b.Lines(), Slice(items, 1 + P, P));
            })
            .ClickIn(VLB_IDSCROLL, at.x, at.upArrow)
            .Check([&] {
                log.Expect({{VLBN_POSITION, kBrowserId, items[1 + P]}, {VLBN_GETPREV, kBrowserId}});
                EXPECT_EQ(b.Lines(), Slice(items, P, P));
            })
            .ClickIn(VLB_IDSCROLL, at.x, at.pageUp)
            .Check([&] {
                log.Expect(PageOf(VLBN_GETPREV, items[P], P));
                EXPECT_EQ(b.Lines(), Slice(items, 0, P));
                // The page is back at the first item, but all P requests succeeded, so the control
                // has not yet been told that nothing precedes it. Only the failing request of the
                // next click sets the thumb to 0.
                EXPECT_EQ(b.Thumb(), 1);
            })
            .ClickIn(VLB_IDSCROLL, at.x, at.pageUp)  // the first GETPREV fails
            .Check([&] {
                log.Expect(PageOf(VLBN_GETPREV, items[0], 1));
                EXPECT_EQ(b.Thumb(), 0);
            })
            .ClickIn(VLB_IDSCROLL, at.x, at.upArrow)  // at thumb 0: nothing
            .Check([&] { log.Expect({}); }));
    EXPECT_EQ(b.Lines(), Slice(items, 0, P));
}

// Dragging yields scroll codes other than the four that Scroll handles, so the owner gets no
// request and neither the page nor the thumb position changes.
TEST_F(Input, DraggingTheThumbChangesNothing) {
    Browser b(NumberedItems(4 * P));
    b.Reset();
    ScrollBarPoints at(b);
    RequestLog log(b);
    // The casts are needed because braces do not allow an int to narrow to the 16-bit coordinates.
    POINT from{static_cast<INT16>(at.x), static_cast<INT16>(at.thumbFirst)};
    POINT to{static_cast<INT16>(at.x), static_cast<INT16>(at.pageDown)};
    b.Drive(Script().DragIn(VLB_IDSCROLL, from, to));
    log.Expect({});
    EXPECT_EQ(b.Lines(), Slice(b.owner().items, 0, P));
    EXPECT_EQ(b.Thumb(), 0);
}

// Two items are less than a page, so the fill leaves the scroll bar disabled and the clicks have
// no effect.
TEST_F(Input, DisabledScrollBarOfAShortListSendsNothing) {
    Browser b(NumberedItems(2));
    b.Reset();
    ScrollBarPoints at(b);
    RequestLog log(b);
    b.Drive(Script()
                .ClickIn(VLB_IDSCROLL, at.x, at.downArrow)
                .ClickIn(VLB_IDSCROLL, at.x, at.pageDown));
    log.Expect({});
    EXPECT_EQ(b.Lines(), b.owner().items);
}

TEST_F(Input, SelectingALineShowsItsFirstColumnWithoutSearching) {
    // More items than a page, so typing would search: the control's own
    // write of the edit field must not.
    std::vector<std::string> items = NumberedItems(3 * P);
    for (auto& item : items) {
        item += "\tcolumn 2\tcolumn 3";
    }
    Browser b(items);
    b.Reset();
    ASSERT_TRUE(b.ScrollEnabled());
    RequestLog log(b);
    b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(1)));
    // The owner is told the whole line with its tabs, while the edit field takes only the text
    // before the first tab.
    log.Expect({{VLBN_SELCHANGE, kBrowserId, "Item 001\tcolumn 2\tcolumn 3"}});
    EXPECT_EQ(b.Selected(), 1);
    EXPECT_EQ(b.EditText(), "Item 001");

    VLBITEM item{};
    item.status = 0x55;
    EXPECT_EQ(b.Send(VLB_GETSELECTION, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_STREQ(item.text, "Item 001\tcolumn 2\tcolumn 3");
    EXPECT_EQ(static_cast<DWORD>(item.data), SortedListOwner::kFirstData + 1);
    EXPECT_EQ(static_cast<int>(item.status), 0x55);  // not touched

    // Typing still searches afterwards: the switch went down again.
    b.Drive(Script().Click(VLB_IDEDIT).Key(VK_END).Type("9"));
    // END puts the caret behind "Item 001", so typing 9 gives "Item 0019". Only the start of the
    // log is compared, because the requests that refill the page follow the search.
    log.ExpectStart({{VLBN_FIND, 0, "Item 0019"}});
    // A tab sorts before the digit 9, so item 1 comes before "Item 0019" and item 2 is the first
    // one at or after it.
    EXPECT_EQ(b.Lines()[0], items[2]);
}

TEST_F(Input, GetSelectionWithoutASelectedLineLeavesTheRecordAlone) {
    Browser b(NumberedItems(3));
    b.Reset();
    // All three fields get recognisable values, so a write to any of them shows even though the
    // call reports -1.
    VLBITEM item{};
    item.status = 0x55;
    std::snprintf(item.text, sizeof item.text, "untouched");
    item.data = 77;
    EXPECT_EQ(b.Send(VLB_GETSELECTION, 0, reinterpret_cast<LPARAM>(&item)), -1);
    EXPECT_EQ(static_cast<int>(item.status), 0x55);
    EXPECT_STREQ(item.text, "untouched");
    EXPECT_EQ(static_cast<DWORD>(item.data), 77u);
}

TEST_F(Input, DoubleClickTellsTheOwnerAboutTheLine) {
    Browser b(NumberedItems(P));
    b.Reset();
    RequestLog log(b);
    b.Drive(Script().DoubleClickIn(VLB_IDLIST, 10, b.LineY(2)));
    // The first click of the pair selects the line, so the selection change reaches the owner
    // before the double click does.
    log.Expect({{VLBN_SELCHANGE, kBrowserId, "Item 002"}, {VLBN_DBLCLK, kBrowserId, "Item 002"}});
    EXPECT_EQ(b.EditText(), "Item 002");
}

// A line step shifts a kept selection by one against the page's movement: line down takes 2 to 1
// and line up takes 2 to 3. A result of -1 or P lies off the page, and the selection is then
// dropped. A completed page step drops it in any case.
TEST_F(Input, SelectionFollowsLineSteps) {
    struct Case {
        const char* name;
        WPARAM code;
        int selectedLine;   // in the page before the step
        int selectedAfter;  // -1: the selection is removed and the edit field emptied
    };
    const int bottom = P - 1;
    const Case cases[] = {
        {"top line scrolled away by line down", SB_LINEDOWN, 0, -1},
        {"middle line moves up", SB_LINEDOWN, 2, 1},
        {"bottom line scrolled away by line up", SB_LINEUP, bottom, -1},
        {"middle line moves down", SB_LINEUP, 2, 3},
        {"page down removes the selection", SB_PAGEDOWN, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(NumberedItems(4 * P));
        b.Reset();
        b.Scroll(SB_PAGEDOWN);  // away from the first item, so line up moves too
        b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(c.selectedLine)));
        // The text is saved before the step, because afterwards the same index holds another item.
        const std::string chosen = b.Lines()[c.selectedLine];
        ASSERT_EQ(b.EditText(), chosen);
        b.Scroll(c.code);
        EXPECT_EQ(b.Selected(), c.selectedAfter);
        if (c.selectedAfter == -1) {
            EXPECT_EQ(b.EditText(), "");
        } else {
            EXPECT_EQ(b.Lines()[c.selectedAfter], chosen);
            EXPECT_EQ(b.EditText(), chosen);
        }
    }
}

TEST_F(Input, TypingMovesThePageToTheFirstItemAtOrAfterTheText) {
    Browser b(NumberedItems(10 * P));
    const auto& items = b.owner().items;
    b.Reset();
    RequestLog log(b);
    b.Drive(Script().Click(VLB_IDEDIT).Type("Item 05"));
    // One search for every change of the text; the last one finds "Item 050".
    const auto& arrivals = b.owner().log;
    ASSERT_FALSE(arrivals.empty());
    // Each search also causes fill requests, so only the VLBN_FIND entries are counted. "Item 05"
    // has seven characters, which makes seven changes and seven searches.
    int finds = 0;
    for (const auto& a : arrivals) {
        finds += a.msg == VLBN_FIND ? 1 : 0;
    }
    EXPECT_EQ(finds, 7);
    EXPECT_EQ(b.Lines(), Slice(items, 50, P));
    EXPECT_EQ(b.Selected(), -1);
    // The search moves the page but leaves the typed text as it is; it does not complete it to
    // "Item 050".
    EXPECT_EQ(b.EditText(), "Item 05");
    EXPECT_EQ(b.Thumb(), 1);
}

TEST_F(Input, TypingThatFindsNothingLeavesThePage) {
    struct Case {
        const char* name;
        int items;
        bool answersFind;
        std::vector<Request> asked;
        bool selectsFirst = false;  // a line is selected before typing
    };
    const Case cases[] = {
        {"text after every item", 3 * PageLines(), true, {{VLBN_FIND, 0, "Z"}}},
        {"owner that does not answer searches", 3 * PageLines(), false, {{VLBN_FIND, 0, "I"}}},
        {"short list: no search", 2, true, {}},
        // Writing the selected line into the edit field must not turn the
        // search of a short list back on.
        {"short list with a selected line: no search", 2, true, {}, true},
        {"empty owner: no search", 0, true, {}},
    };
    // Every case types a single character, so at most one search can start. "Z" sorts after all
    // the items, whereas "I" comes before them and would find one if the owner answered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(NumberedItems(c.items));
        b.owner().answersFind = c.answersFind;
        b.Reset();
        if (c.selectsFirst) {
            b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(0)));
            ASSERT_EQ(b.EditText(), b.owner().items[0]);
        }
        // Taken after the optional click, so that the comparison covers only what typing does.
        const auto page = b.Lines();
        RequestLog log(b);
        b.Drive(Script().Click(VLB_IDEDIT).Type(c.answersFind ? "Z" : "I"));
        log.Expect(c.asked);
        EXPECT_EQ(b.Lines(), page);
        EXPECT_EQ(b.Thumb(), 0);
    }
}

TEST_F(Input, ModalOwnerFillsAtStartAndClosesOnADoubleClick) {
    int lineY = Browser(NumberedItems(1)).LineY(3);
    SortedListOwner owner;
    owner.items = NumberedItems(3 * P);
    owner.modal = true;
    // DialogBoxParam does not return until the dialog closes, so Drive cannot be used here.
    // RunScript gets the call that opens the dialog and plays the steps while it is up.
    int result = wintest::RunScript(
        Script()
            .Check([&] {
                HWND list = GetDlgItem(wintest::Control(kOwnedBrowserId), VLB_IDLIST);
                // Checked before any input, so the page must have been filled while the dialog was
                // starting.
                EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), P);
            })
            .DoubleClickIn(VLB_IDLIST, 10, lineY),
        [&] {
            return DialogBoxParam(GetProgramInstance(), "BROWSE", 0, OwnerDialogProc,
                                  reinterpret_cast<LPARAM>(&owner));
        });
    EXPECT_EQ(result, static_cast<int>(SortedListOwner::kFirstData + 3));
}

TEST_F(Input, LongLineIsCutToTheEditFieldsBuffer) {
    const std::string longest(99, 'W');  // the longest text a record carries
    // Both items are 99 characters long: "A" and 98 W, and "B", a tab and 97 W. The first has no
    // column to stop at, the second stops after one character.
    Browser b({"A" + longest.substr(1), "B\t" + longest.substr(2)});
    b.Reset();
    RequestLog log(b);
    b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(0)).ClickIn(VLB_IDLIST, 10, b.LineY(1)));
    // The cut applies to the edit field alone; the owner still gets all 99 characters.
    log.Expect({{VLBN_SELCHANGE, kBrowserId, "A" + longest.substr(1)},
                {VLBN_SELCHANGE, kBrowserId, "B\t" + longest.substr(2)}});
    EXPECT_EQ(b.EditText(), "B");
    b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(0)));
    EXPECT_EQ(b.EditText(), "A" + longest.substr(1, 78));  // 79 characters kept
}

TEST_F(Input, ArrowKeysMoveTheSelectionOnlyWithinThePage) {
    Browser b(NumberedItems(3 * P));
    const auto& items = b.owner().items;
    b.Reset();
    RequestLog log(b);
    // The Down key goes to the inner list, which has the focus after the click, and its move is
    // reported just like a click.
    b.Drive(Script().ClickIn(VLB_IDLIST, 10, b.LineY(P - 2)).Key(VK_DOWN));
    log.Expect(
        {{VLBN_SELCHANGE, kBrowserId, items[P - 2]}, {VLBN_SELCHANGE, kBrowserId, items[P - 1]}});
    EXPECT_EQ(b.EditText(), items[P - 1]);
    b.Drive(Script().Key(VK_DOWN));  // at the bottom line: the page does not move
    EXPECT_EQ(b.Lines(), Slice(items, 0, P));
    EXPECT_EQ(b.Selected(), P - 1);
    // The fill after the reset left the cursor on item P - 1, the last one it fetched; a further
    // VLBN_GETNEXT would have moved it.
    EXPECT_EQ(b.owner().cursor, P - 1);  // nothing was asked of the owner
}

}  // namespace
