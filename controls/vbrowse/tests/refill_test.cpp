// A page filled again after the owner's data changed (a record added or
// deleted), starting at the changed item: the scroll bar and the typing
// search must reach every item the owner can still deliver, whatever the
// first fill of a short list left them at.

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "controls/vbrowse/tests/request_log.h"

namespace {

using wintest::Script;

std::vector<std::string> Names(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

class Refill : public ::testing::Test {
  protected:
    // The owner's data becomes `items`, and the page starts again at `start`.
    static void ChangeAndFillFrom(Browser& b, std::vector<std::string> items, const char* start) {
        b.owner().items = std::move(items);
        auto at = std::find(b.owner().items.begin(), b.owner().items.end(), start);
        ASSERT_NE(at, b.owner().items.end());
        b.FillFrom(static_cast<int>(at - b.owner().items.begin()));
    }
    // Line up until the thumb reaches the first item (bounded by the data).
    static void LineUpToTheStart(Browser& b) {
        for (std::size_t i = 0; i <= b.owner().items.size() && b.Thumb() != 0; ++i) {
            b.Scroll(SB_LINEUP);
        }
    }
};

TEST_F(Refill, ItemsBeforeAChangedItemOfAShortListStayReachable) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        const char* start;  // the page starts again here
        std::vector<std::string> page;
    };
    const Case cases[] = {
        {"new item", Names({"Bravo", "Delta", "Foxtrot"}),
         Names({"Bravo", "Delta", "Echo", "Foxtrot"}), "Echo", Names({"Echo", "Foxtrot"})},
        {"deleted item", Names({"Bravo", "Delta", "Echo", "Foxtrot"}),
         Names({"Bravo", "Delta", "Foxtrot"}), "Foxtrot", Names({"Foxtrot"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(c.before);
        b.Reset();
        ASSERT_FALSE(b.ScrollEnabled());
        ChangeAndFillFrom(b, c.after, c.start);
        EXPECT_EQ(b.Lines(), c.page);
        EXPECT_TRUE(b.ScrollEnabled());
        EXPECT_EQ(b.Thumb(), 2);

        // By the scroll bar, clicked as a user clicks its up arrow.
        RECT bar{};
        GetClientRect(b.scrollBar(), &bar);
        b.Drive(Script().ClickIn(VLB_IDSCROLL, bar.right / 2, 4));
        EXPECT_EQ(b.Lines().front(), c.after[c.after.size() - c.page.size() - 1]);
        LineUpToTheStart(b);
        EXPECT_EQ(b.Lines(), c.after);

        // By typing, from the page it started at.
        ChangeAndFillFrom(b, c.after, c.start);
        b.Drive(Script().ClickIn(VLB_IDEDIT, 5, 5).Type("B"));
        EXPECT_EQ(b.Lines().front(), "Bravo");
    }
}

TEST_F(Refill, StateFollowsWhatTheOwnerCanDeliver) {
    const int P = PageLines();
    ASSERT_GE(P, 3);
    struct Case {
        const char* name;
        int itemsBefore;
        int itemsAfter;
        int start;
        bool scrolls;  // scroll bar enabled and typing searches
        int thumb;
    };
    const Case cases[] = {
        // The page starts with the first item and holds them all.
        {"short list from its first item", 2, 3, 0, false, 2},
        // A short list grew past one page.
        {"short list grown to a full page", P - 1, P + 1, 1, true, 1},
        // A long list shrank: the page runs short but items precede it.
        {"long list at its end", 3 * P, 2 * P, 2 * P - 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser b(NumberedItems(c.itemsBefore));
        b.Reset();
        b.owner().items = NumberedItems(c.itemsAfter);
        b.FillFrom(c.start);
        EXPECT_EQ(b.Lines(), Slice(b.owner().items, c.start, std::min(P, c.itemsAfter - c.start)));
        EXPECT_EQ(b.ScrollEnabled(), c.scrolls);
        EXPECT_EQ(b.Thumb(), c.thumb);
        RequestLog log(b);
        SetWindowText(b.edit(), "Item 001");
        if (c.scrolls) {
            log.ExpectStart({{VLBN_FIND, 0, "Item 001"}});
        } else {
            log.Expect({});
        }
    }
}

}  // namespace
