// What a test reads from a virtual list box inside an invmaint dialog, and
// where it clicks on it: its page of lines, its thumb, its scroll bar.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/script.h"
#include "platform/windows.h"

namespace invtest {

struct Line {
    std::string text;
    DWORD data;
    bool operator==(const Line&) const = default;
};

HWND InnerList(HWND browser);
HWND EditField(HWND browser);
HWND ScrollBarOf(HWND browser);

// The lines of an ordinary list box, or of a browser's page.
std::vector<Line> ListLines(HWND list);
std::vector<Line> PageLines(HWND browser);
std::vector<DWORD> PageIds(HWND browser);
int Thumb(HWND browser);

// The browser with dialog id `id` in the active dialog.
HWND BrowserOf(int id);

enum class ScrollPart { LineUp, LineDown, PageUp, PageDown };

// Clicks one part of the browser's scroll bar with the scripted mouse and
// lets the click take effect (for use inside a Do step).
void ClickScroll(HWND browser, ScrollPart part);

// Client y of the middle of list line `index`.
int LineY(HWND list, int index);

// Steps: a click or a double click on line `index` of the page of the
// browser with dialog id `browserId`, or of the list box `listId`.
wintest::Script& ClickLine(wintest::Script& script, int browserId, int index);
wintest::Script& DoubleClickLine(wintest::Script& script, int browserId, int index);
wintest::Script& ClickListLine(wintest::Script& script, int listId, int index);
wintest::Script& DoubleClickListLine(wintest::Script& script, int listId, int index);

// Reads every page from the top to the end with page-down clicks, then back
// to the top with page-up clicks; answers the IDs in the order met going
// down, and in the order met going up (reversed, so it reads top-down).
struct PagingRun {
    std::vector<DWORD> down;
    std::vector<DWORD> up;
};
PagingRun PageThroughAll(HWND browser);

}  // namespace invtest
