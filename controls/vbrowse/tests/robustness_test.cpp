// The list font, parents without a font, a control too small for one line,
// an owner that closes its dialog while it answers, and where the three
// children sit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "controls/vbrowse/tests/request_log.h"
#include "platform/gdi/gdi.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; if GetObject
// fails, the caller's comparisons still run on lf.
LOGFONT FontOf(HFONT font) {
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

TEST(Fonts, ListAndEditGetANormalWeightCopyOfTheDialogFont) {
    // Declared outside the block so that the handle value outlives the browser and can be tried
    // again once the control is gone.
    HFONT copy = 0;
    {
        Browser b(NumberedItems(3));
        auto dialogFont = static_cast<HFONT>(SendMessage(b.dialog(), WM_GETFONT, 0, 0));
        ASSERT_NE(dialogFont, 0);
        copy = static_cast<HFONT>(SendMessage(b.list(), WM_GETFONT, 0, 0));
        ASSERT_NE(copy, 0);
        EXPECT_NE(copy, dialogFont);
        EXPECT_EQ(static_cast<HFONT>(SendMessage(b.edit(), WM_GETFONT, 0, 0)), copy);
        LOGFONT want = FontOf(dialogFont);
        LOGFONT got = FontOf(copy);
        EXPECT_EQ(got.lfWeight, FW_NORMAL);
        EXPECT_EQ(got.lfHeight, want.lfHeight);
        EXPECT_STREQ(got.lfFaceName, want.lfFaceName);
    }
    LOGFONT gone{};
    EXPECT_EQ(GetObject(copy, sizeof gone, &gone), 0);  // deleted with the control
}

TEST(Fonts, ParentWithoutAFontLeavesTheChildrenOnTheSystemFont) {
    Browser b(NumberedItems(40), "BROWSE_NOFONT");
    ASSERT_NE(b.control(), 0);
    EXPECT_EQ(SendMessage(b.dialog(), WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(SendMessage(b.list(), WM_GETFONT, 0, 0), 0);
    b.Reset();
    EXPECT_GT(b.Lines().size(), 0u);
    EXPECT_TRUE(b.ScrollEnabled());
}

// With no room for a line, VLB_RESET and VLB_FILLFROM still return 1 but must not send a request.
// The log is created before the reset, so the single empty check at the end covers the reset, the
// four scroll codes, the typed text and the fill.
TEST(TinyControl, ShowsNothingAndAsksNothing) {
    Browser b(NumberedItems(10), "BROWSE_TINY");
    ASSERT_NE(b.control(), 0);
    RequestLog log(b);
    EXPECT_EQ(b.Send(VLB_RESET), 1);
    EXPECT_TRUE(b.Lines().empty());
    EXPECT_FALSE(b.ScrollEnabled());
    for (WPARAM code : {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP}) {
        b.Scroll(code);
    }
    SetWindowText(b.edit(), "Item 003");
    VLBITEM item{};
    std::snprintf(item.text, sizeof item.text, "Item 003");
    EXPECT_EQ(b.Send(VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&item)), 1);
    log.Expect({});
    EXPECT_TRUE(b.Lines().empty());
}

TEST(OwnerCloses, DialogDestroyedWhileAnsweringStopsTheControl) {
    // The two requests end the dialog at different depths of the first fill: on the very first
    // answer, and on the step to a following item.
    for (UINT request : {VLBN_GETFIRST, VLBN_GETNEXT}) {
        SCOPED_TRACE(request);
        Browser b(NumberedItems(50));
        b.owner().destroysOn = request;
        b.Reset();  // must not touch the control after its window is gone
        EXPECT_FALSE(IsWindow(b.control()));
    }
    // After a fill: every later request the owner may close the dialog in.
    struct Case {
        UINT request;
        void (*step)(Browser&);
    };
    // Each step is paired with a request it must provoke; if the step never sent that request, the
    // dialog would survive and the IsWindow check would fail.
    const Case cases[] = {
        {VLBN_POSITION, [](Browser& b) { b.Scroll(SB_PAGEDOWN); }},
        {VLBN_GETNEXT, [](Browser& b) { b.Scroll(SB_LINEDOWN); }},
        {VLBN_GETNEXT, [](Browser& b) { b.FillFrom(10); }},
        {VLBN_FIND, [](Browser& b) { SetWindowText(b.edit(), "Item 01"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Browser b(NumberedItems(50));
        b.Reset();
        // Set only after the reset, whose own VLBN_GETNEXT requests would otherwise destroy the
        // dialog before the step runs.
        b.owner().destroysOn = c.request;
        c.step(b);
        EXPECT_FALSE(IsWindow(b.control()));
    }
}

TEST(OwnerCloses, RecordFromTheOwnerIsReadWithinItsField) {
    // A VLB_FILLFROM record whose text fills all 100 bytes without a NUL.
    Browser b(NumberedItems(50));
    b.Reset();
    VLBITEM item{};
    std::memset(item.text, 'x', sizeof item.text);
    // Data 1010 and cursor 10 both name item 10, so the owner's next VLBN_GETNEXT steps to item
    // 11, as if it had just delivered this record.
    item.data = SortedListOwner::kFirstData + 10;
    b.owner().cursor = 10;
    b.Send(VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_FALSE(b.Lines().empty());
    // The first line comes from the passed record itself, not from the owner's item 10. Of the 100
    // bytes, 99 are kept, which leaves one for the terminating NUL.
    EXPECT_EQ(b.Lines()[0], std::string(99, 'x'));
    EXPECT_EQ(b.Send(VLB_FILLFROM, 0, 0), 0);  // no record: nothing happens
}

TEST(Children, EditListAndScrollBarSitWhereTheDialogsExpectThem) {
    Browser b(NumberedItems(3));
    RECT client{};
    GetClientRect(b.control(), &client);
    const int w = client.right, h = client.bottom;
    struct Child {
        int id;
        const char* cls;
        RECT where;  // in the control's client coordinates
        DWORD styles;
    };
    // The positions follow from the client size. With a width of 200, the list spans 1 to 182 and
    // the scroll bar 182 to 200, so they meet without overlapping. The casts are needed because
    // RECT holds 16-bit fields and braces refuse a narrowing conversion from int.
    const Child children[] = {
        {VLB_IDEDIT, "EDIT", {0, 0, static_cast<INT16>(w), 20}, WS_CHILD | WS_VISIBLE | WS_BORDER},
        {VLB_IDLIST,
         "LISTBOX",
         {1, 21, static_cast<INT16>(w - 18), static_cast<INT16>(h - 1)},
         WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT},
        {VLB_IDSCROLL,
         "SCROLLBAR",
         {static_cast<INT16>(w - 18), 20, static_cast<INT16>(w), static_cast<INT16>(h)},
         WS_CHILD | WS_VISIBLE | SBS_VERT},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.cls);
        HWND child = GetDlgItem(b.control(), c.id);
        ASSERT_NE(child, 0);
        char cls[32] = {};
        GetClassName(child, cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        RECT rc{};
        GetWindowRect(child, &rc);
        // GetWindowRect gives screen coordinates; the rectangle is converted as two points, its
        // top left and bottom right corners.
        MapWindowPoints(0, b.control(), reinterpret_cast<LPPOINT>(&rc), 2);
        EXPECT_EQ(rc.left, c.where.left);
        EXPECT_EQ(rc.top, c.where.top);
        EXPECT_EQ(rc.right, c.where.right);
        EXPECT_EQ(rc.bottom, c.where.bottom);
        auto style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
        // Only the listed bits are required, so a child may carry further styles; the ones that
        // must be absent are tested separately below.
        EXPECT_EQ(style & c.styles, c.styles);
    }
    auto editStyle = static_cast<DWORD>(GetWindowLong(b.edit(), GWL_STYLE));
    EXPECT_EQ(editStyle & (ES_MULTILINE | ES_AUTOHSCROLL), 0u);  // one line, no scrolling
    EXPECT_EQ(GetWindowLong(b.list(), GWL_STYLE) & WS_VSCROLL, 0);
    // The list's horizontal scroll bar shows once its lines are wider than it.
    b.Send(VLB_SETHEXTENT, 1000);
    EXPECT_NE(GetWindowLong(b.list(), GWL_STYLE) & WS_HSCROLL, 0);
    // Start values outside the expected range, so a call that wrote nothing could not pass. The
    // range 0 to 2 gives the thumb its three positions.
    int low = -1, high = -1;
    GetScrollRange(b.scrollBar(), SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(b.Thumb(), 0);
}

}  // namespace
