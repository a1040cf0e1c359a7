// Filling and moving the page: the requests each step sends to the owner, in
// order, and the lines, thumb and scroll bar state it leaves.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "controls/vbrowse/tests/request_log.h"

namespace {

class Paging : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_GE(P, 3) << "the test dialog shows too few lines"; }
    int P = PageLines();
};

TEST_F(Paging, ResetFillsOnePageFromTheFirstItem) {
    struct Case {
        const char* name;
        int items;
        int requests;  // GETFIRST, then GETNEXT until the page is full or the data ends
        int lines;
        bool scrolls;  // scroll bar enabled and typing searches
    };
    const Case cases[] = {
        {"empty owner", 0, 1, 0, false},
        {"one item", 1, 2, 1, false},
        {"exactly one page", P, P, P, true},
        {"many pages", 5 * P, P, P, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(NumberedItems(c.items));
        RequestLog log(b);
        EXPECT_EQ(b.Send(VLB_RESET), 1);
        std::vector<Request> expected{{VLBN_GETFIRST, kBrowserId}};
        for (int i = 1; i < c.requests; ++i) {
            expected.push_back({VLBN_GETNEXT, kBrowserId});
        }
        log.Expect(expected);
        EXPECT_EQ(b.Lines(), Slice(b.owner().items, 0, c.lines));
        EXPECT_EQ(b.ScrollEnabled(), c.scrolls);
        EXPECT_EQ(b.Thumb(), 0);
        SetWindowText(b.edit(), "Item 002");
        if (c.scrolls) {
            log.ExpectStart({{VLBN_FIND, 0, "Item 002"}});
        } else {
            log.Expect({});
        }
    }
}

TEST_F(Paging, LinesKeepTheItemsData) {
    Browser b(NumberedItems(2 * P));
    b.Reset();
    std::vector<DWORD> data = b.LineData();
    ASSERT_EQ(static_cast<int>(data.size()), P);
    for (int i = 0; i < P; ++i) {
        EXPECT_EQ(data[i], SortedListOwner::kFirstData + i);
    }
}

TEST_F(Paging, ExactlyOnePageScrollsOnlyTheThumb) {
    Browser b(NumberedItems(P));
    b.Reset();
    RequestLog log(b);
    const auto page = b.Lines();

    b.Scroll(SB_LINEDOWN);  // repositions on the bottom line; there is no next item
    log.Expect({{VLBN_POSITION, kBrowserId, page[P - 1]}, {VLBN_GETNEXT, kBrowserId}});
    EXPECT_EQ(b.Lines(), page);
    EXPECT_EQ(b.Thumb(), 2);

    b.Scroll(SB_LINEDOWN);  // at thumb 2: nothing is asked
    log.Expect({});

    b.Scroll(SB_LINEUP);  // repositions on the top line; there is no previous item
    log.Expect({{VLBN_POSITION, kBrowserId, page[0]}, {VLBN_GETPREV, kBrowserId}});
    EXPECT_EQ(b.Lines(), page);
    EXPECT_EQ(b.Thumb(), 0);

    b.Scroll(SB_LINEUP);  // at thumb 0: nothing is asked
    log.Expect({});
}

TEST_F(Paging, LineStepsMoveThePageByOneItem) {
    Browser b(NumberedItems(3 * P));
    const auto& items = b.owner().items;
    b.Reset();
    RequestLog log(b);

    b.Scroll(SB_LINEDOWN);
    log.Expect({{VLBN_POSITION, kBrowserId, items[P - 1]}, {VLBN_GETNEXT, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, 1, P));
    EXPECT_EQ(b.Thumb(), 1);

    b.Scroll(SB_LINEUP);
    log.Expect({{VLBN_POSITION, kBrowserId, items[1]}, {VLBN_GETPREV, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, 0, P));
    EXPECT_EQ(b.Thumb(), 1);  // the place cannot be told until the owner says so

    b.Scroll(SB_LINEUP);
    log.Expect({{VLBN_POSITION, kBrowserId, items[0]}, {VLBN_GETPREV, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, 0, P));
    EXPECT_EQ(b.Thumb(), 0);
}

TEST_F(Paging, PageStepsAtTheEnds) {
    Browser b(NumberedItems(2 * P + 3));
    const auto& items = b.owner().items;
    b.Reset();
    RequestLog log(b);

    b.Scroll(SB_PAGEUP);  // at the start: the first GETPREV fails, only the thumb is set
    log.Expect({{VLBN_POSITION, kBrowserId, items[0]}, {VLBN_GETPREV, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, 0, P));
    EXPECT_EQ(b.Thumb(), 0);

    b.Scroll(SB_PAGEDOWN);  // a full page: one POSITION and NITEMS GETNEXT
    std::vector<Request> full{{VLBN_POSITION, kBrowserId, items[P - 1]}};
    for (int i = 0; i < P; ++i) {
        full.push_back({VLBN_GETNEXT, kBrowserId});
    }
    log.Expect(full);
    EXPECT_EQ(b.Lines(), Slice(items, P, P));
    EXPECT_EQ(b.Thumb(), 1);

    b.Scroll(SB_PAGEDOWN);  // three more items, then the end: the moved lines stay
    log.Expect({{VLBN_POSITION, kBrowserId, items[2 * P - 1]},
                {VLBN_GETNEXT, kBrowserId},
                {VLBN_GETNEXT, kBrowserId},
                {VLBN_GETNEXT, kBrowserId},
                {VLBN_GETNEXT, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, P + 3, P));
    EXPECT_EQ(b.Thumb(), 2);

    b.Scroll(SB_PAGEDOWN);  // page steps do not look at the thumb
    log.Expect({{VLBN_POSITION, kBrowserId, items[2 * P + 2]}, {VLBN_GETNEXT, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, P + 3, P));
    EXPECT_EQ(b.Thumb(), 2);

    b.Scroll(SB_PAGEUP);
    EXPECT_EQ(b.Lines(), Slice(items, 3, P));
    EXPECT_EQ(b.Thumb(), 1);
}

TEST_F(Paging, OtherScrollCodesChangeNothing) {
    Browser b(NumberedItems(3 * P));
    b.Reset();
    b.Scroll(SB_LINEDOWN);
    RequestLog log(b);
    const auto page = b.Lines();
    for (WPARAM code : {SB_THUMBPOSITION, SB_THUMBTRACK, SB_TOP, SB_BOTTOM, SB_ENDSCROLL}) {
        b.Send(WM_VSCROLL, code, MAKELPARAM(2, b.scrollBar()));
    }
    log.Expect({});
    EXPECT_EQ(b.Lines(), page);
    EXPECT_EQ(b.Thumb(), 1);
}

TEST_F(Paging, StepIsAbandonedWhenTheOwnerCannotReposition) {
    Browser b(NumberedItems(3 * P));
    b.Reset();
    b.owner().answersPosition = false;
    RequestLog log(b);
    for (WPARAM code : {SB_LINEDOWN, SB_PAGEDOWN}) {
        b.Scroll(code);
        log.Expect({{VLBN_POSITION, kBrowserId}});
        EXPECT_EQ(b.Lines(), Slice(b.owner().items, 0, P));
        EXPECT_EQ(b.Thumb(), 0);
    }
}

TEST_F(Paging, FillFromStartsThePageAtTheGivenItem) {
    Browser b(NumberedItems(2 * P));
    const auto& items = b.owner().items;
    b.Reset();
    struct Case {
        int start;
        int thumb;  // 1: a full page; 2: the data ended on this page
    };
    for (Case c : {Case{3, 1}, Case{P, 1}, Case{P + 2, 2}}) {
        SCOPED_TRACE(c.start);
        RequestLog log(b);
        EXPECT_EQ(b.FillFrom(c.start), 1);
        int shown = std::min(P, 2 * P - c.start);
        int asked = c.thumb == 1 ? P - 1 : shown;  // the last GETNEXT of a short page fails
        std::vector<Request> expected(asked, {VLBN_GETNEXT, kBrowserId});
        if (c.thumb == 2) {  // a short page asks whether items precede it
            expected.push_back({VLBN_POSITION, kBrowserId, items[c.start]});
            expected.push_back({VLBN_GETPREV, kBrowserId});
        }
        log.Expect(expected);
        EXPECT_EQ(b.Lines(), Slice(items, c.start, shown));
        EXPECT_EQ(b.Thumb(), c.thumb);
        EXPECT_EQ(b.Selected(), -1);
    }
}

TEST_F(Paging, MovingBackFromAShortPageFillsItAgain) {
    // A search near the end leaves a page that ends with the last item and
    // has room below it; moving back brings lines in at the top and keeps
    // the ones at the bottom until the page is full.
    Browser b(NumberedItems(2 * P));
    const auto& items = b.owner().items;
    b.Reset();
    b.FillFrom(2 * P - 2);
    ASSERT_EQ(b.Lines(), Slice(items, 2 * P - 2, 2));
    ASSERT_EQ(b.Thumb(), 2);
    b.Drive(wintest::Script().ClickIn(VLB_IDLIST, 10, b.LineY(1)));
    RequestLog log(b);

    b.Scroll(SB_LINEUP);  // the selected last item keeps its selection
    log.Expect({{VLBN_POSITION, kBrowserId, items[2 * P - 2]}, {VLBN_GETPREV, kBrowserId}});
    EXPECT_EQ(b.Lines(), Slice(items, 2 * P - 3, 3));
    EXPECT_EQ(b.Selected(), 2);
    EXPECT_EQ(b.EditText(), items[2 * P - 1]);
    EXPECT_EQ(b.Thumb(), 1);

    b.Scroll(SB_PAGEUP);
    std::vector<Request> page{{VLBN_POSITION, kBrowserId, items[2 * P - 3]}};
    page.resize(1 + P, {VLBN_GETPREV, kBrowserId});
    log.Expect(page);
    EXPECT_EQ(b.Lines(), Slice(items, P - 3, P));
    EXPECT_EQ(b.Selected(), -1);
    EXPECT_EQ(b.Thumb(), 1);
}

TEST_F(Paging, UnansweredRequestsEndTheFillLikeAFailure) {
    // The owner answers nothing: the preset status reads as "no item".
    Browser b(NumberedItems(3 * P));
    SetWindowLongPtr(b.dialog(), DWL_USER, 0);
    b.Reset();
    EXPECT_TRUE(b.Lines().empty());
    EXPECT_FALSE(b.ScrollEnabled());
}

TEST_F(Paging, ResetStartsOverAfterMoving) {
    Browser b(NumberedItems(3 * P));
    b.Reset();
    b.Scroll(SB_PAGEDOWN);
    b.Reset();
    EXPECT_EQ(b.Lines(), Slice(b.owner().items, 0, P));
    EXPECT_EQ(b.Thumb(), 0);
    EXPECT_TRUE(b.ScrollEnabled());

    // The data shrank to less than a page: the fill ends early, the scroll
    // bar is disabled and the thumb stays where it was.
    b.Scroll(SB_PAGEDOWN);
    b.owner().items.resize(2);
    b.Reset();
    EXPECT_EQ(b.Lines(), b.owner().items);
    EXPECT_FALSE(b.ScrollEnabled());
    EXPECT_EQ(b.Thumb(), 1);
}

TEST_F(Paging, OnlyTheControlsOwnMessagesReachTheInnerList) {
    Browser b(NumberedItems(3 * P));
    b.Reset();
    EXPECT_EQ(b.Send(VLB_SETHEXTENT, 300), 1);
    EXPECT_EQ(SendMessage(b.list(), LB_GETHORIZONTALEXTENT, 0, 0), 300);
    const INT16 tabs[] = {40, 80};
    EXPECT_EQ(b.Send(VLB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs)), 1);
    // Ordinary list box messages go to the default procedure, not the list.
    b.Send(LB_RESETCONTENT);
    EXPECT_NE(b.Send(LB_GETCOUNT), P);
    EXPECT_EQ(b.Lines(), Slice(b.owner().items, 0, P));
}

TEST_F(Paging, FillFromBeforeTheFirstResetFillsAWholePage) {
    Browser b(NumberedItems(3 * P));
    b.FillFrom(5);
    EXPECT_EQ(b.Lines(), Slice(b.owner().items, 5, P));
}

}  // namespace
