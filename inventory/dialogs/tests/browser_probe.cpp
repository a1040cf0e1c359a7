/*
 * Lets a test read and drive a virtual list box through its child windows. Reading uses ordinary
 * list box messages; clicks are injected at screen points worked out from the current layout, and
 * messages are then pumped so that the click has taken effect before the next read. Clicks on
 * lines are added as script steps, while scroll bar clicks happen at once and need the dialog
 * already open.
 */
#include "inventory/dialogs/tests/browser_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/vbrowse/vbrowse.h"

namespace invtest {

HWND InnerList(HWND browser) {
    return GetDlgItem(browser, VLB_IDLIST);
}
HWND EditField(HWND browser) {
    return GetDlgItem(browser, VLB_IDEDIT);
}
HWND ScrollBarOf(HWND browser) {
    return GetDlgItem(browser, VLB_IDSCROLL);
}

std::vector<Line> ListLines(HWND list) {
    std::vector<Line> lines;
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the extra
        // byte.
        std::vector<char> text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)) + 1);
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        lines.push_back({text.data(), static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, i, 0))});
    }
    return lines;
}

std::vector<Line> PageLines(HWND browser) {
    return ListLines(InnerList(browser));
}

std::vector<DWORD> PageIds(HWND browser) {
    std::vector<DWORD> ids;
    for (const Line& line : PageLines(browser)) {
        ids.push_back(line.data);
    }
    return ids;
}

int Thumb(HWND browser) {
    return GetScrollPos(ScrollBarOf(browser), SB_CTL);
}

HWND BrowserOf(int id) {
    return GetDlgItem(wintest::ActiveDialog(), id);
}

void ClickScroll(HWND browser, ScrollPart part) {
    HWND bar = ScrollBarOf(browser);
    RECT rc{};
    GetClientRect(bar, &rc);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    int y = 0;
    // With arrows 16 high and a bar 200 high, the clicks land at 8, 192, 18 and 182: the middle of
    // an arrow, or two pixels past it in the shaft.
    switch (part) {
        case ScrollPart::LineUp:
            y = arrow / 2;
            break;
        case ScrollPart::LineDown:
            y = rc.bottom - arrow / 2;
            break;
        case ScrollPart::PageUp:
            y = arrow + 2;
            break;
        case ScrollPart::PageDown:
            y = rc.bottom - arrow - 2;
            break;
    }
    wintest::InjectClick(wintest::ScreenPointIn(bar, rc.right / 2, y));
    wintest::PumpMessages();
}

int LineY(HWND list, int index) {
    auto height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    return index * height + height / 2;
}

namespace {

wintest::Script& OnList(wintest::Script& script, const std::function<HWND()>& list, int index,
                        bool twice) {
    // The finder is captured by value, since the step can run after this function has returned.
    auto y = [list, index] { return LineY(list(), index); };
    // The line's position is only known once the dialog is open.
    script.Do([list, y, twice] {
        HWND l = list();
        ASSERT_NE(l, 0) << "no list to click on";
        POINT at = wintest::ScreenPointIn(l, 10, y());
        if (twice) {
            wintest::InjectDoubleClick(at);
        } else {
            wintest::InjectClick(at);
        }
        wintest::PumpMessages();
    });
    return script;
}

}  // namespace

wintest::Script& ClickLine(wintest::Script& script, int browserId, int index) {
    return OnList(
        script, [browserId] { return InnerList(BrowserOf(browserId)); }, index, false);
}
wintest::Script& DoubleClickLine(wintest::Script& script, int browserId, int index) {
    return OnList(
        script, [browserId] { return InnerList(BrowserOf(browserId)); }, index, true);
}
wintest::Script& ClickListLine(wintest::Script& script, int listId, int index) {
    return OnList(
        script, [listId] { return wintest::Control(listId); }, index, false);
}
wintest::Script& DoubleClickListLine(wintest::Script& script, int listId, int index) {
    return OnList(
        script, [listId] { return wintest::Control(listId); }, index, true);
}

namespace {

// Appends the lines of `page`, in reading order, that come after the last
// one already seen.
void TakeNew(std::vector<DWORD>& seen, const std::vector<DWORD>& page) {
    // With 1 2 3 seen, a page 3 4 5 adds 4 5 and a page ending in 3 adds nothing; a page without 3
    // is added whole.
    auto from = page.begin();
    if (!seen.empty()) {
        auto at = std::find(page.begin(), page.end(), seen.back());
        if (at != page.end()) {
            from = at + 1;
        }
    }
    seen.insert(seen.end(), from, page.end());
}

std::vector<DWORD> Reversed(std::vector<DWORD> ids) {
    std::reverse(ids.begin(), ids.end());
    return ids;
}

}  // namespace

PagingRun PageThroughAll(HWND browser) {
    PagingRun run;
    TakeNew(run.down, PageIds(browser));
    // The pass ends when the thumb reads 2; the guard keeps a browser that never gets there from
    // hanging the test.
    for (int guard = 0; Thumb(browser) != 2 && guard < 10000; ++guard) {
        ClickScroll(browser, ScrollPart::PageDown);
        TakeNew(run.down, PageIds(browser));
    }
    // Each page is turned round because this pass meets lines bottom first: pages 4 5 6 then 2 3 4
    // give 6 5 4 3 2, which the last reversal makes 2 to 6.
    TakeNew(run.up, Reversed(PageIds(browser)));
    for (int guard = 0; Thumb(browser) != 0 && guard < 10000; ++guard) {
        ClickScroll(browser, ScrollPart::PageUp);
        TakeNew(run.up, Reversed(PageIds(browser)));
    }
    std::reverse(run.up.begin(), run.up.end());
    return run;
}

}  // namespace invtest
