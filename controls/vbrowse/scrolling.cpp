#include "controls/vbrowse/scrolling.h"

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/owner_requests.h"
#include "controls/vbrowse/page_fill.h"
#include "controls/vbrowse/page_lines.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

int TopLine(HWND) {
    return 0;
}

// Moving back: the new item comes in at the top. The bottom line makes room
// only when the page is full, so a short page (one that ends with the last
// item) grows back to a full page instead of losing its last lines.
void BringInAtTop(HWND hwnd, const VLBITEM& item) {
    if (LineCount(hwnd) >= PageSize(hwnd)) {
        DeleteLine(hwnd, BottomLine(hwnd));
    }
    InsertTopLine(hwnd, item);
}

// Moving on: the top line goes and the new item comes in at the bottom.
void BringInAtBottom(HWND hwnd, const VLBITEM& item) {
    DeleteLine(hwnd, 0);
    AppendLine(hwnd, item);
}

// The two ways through the data, as line and page steps share them.
struct Direction {
    UINT request;                                // VLBN_GETPREV or VLBN_GETNEXT
    int endThumb;                                // the thumb once the data has ended
    int (*from)(HWND);                           // the line a step starts from
    void (*bringIn)(HWND, const VLBITEM& item);  // moves the page by one item
    int selectionMove;                           // how a kept selection moves
};

constexpr Direction kBack{VLBN_GETPREV, kThumbFirst, TopLine, BringInAtTop, +1};
constexpr Direction kOn{VLBN_GETNEXT, kThumbLast, BottomLine, BringInAtBottom, -1};

// Puts the owner's cursor on the page's line `index`; false when there is no
// such line or the owner cannot find it again.
bool PositionOn(HWND hwnd, int index, VLBITEM& item) {
    return ReadLine(hwnd, index, item) && AskOwner(hwnd, VLBN_POSITION, item);
}

// The selected item moves with the page unless it fell off the page.
void LineStep(HWND hwnd, const Direction& d) {
    VLBITEM item{};
    if (Thumb(hwnd) == d.endThumb || !PositionOn(hwnd, d.from(hwnd), item) ||
        !ItemBeyondPage(hwnd, d.request, d.endThumb, item)) {
        return;
    }
    int selected = SelectedLine(hwnd);
    d.bringIn(hwnd, item);
    int moved = selected + d.selectionMove;
    if (selected != -1 && moved >= 0 && moved < PageSize(hwnd)) {
        SelectLine(hwnd, moved);
    } else {
        ClearSelection(hwnd);
    }
    SetThumb(hwnd, kThumbMiddle);
}

// Page steps do not look at the thumb: at the end of the data the first
// request fails and only the thumb is set. Lines already moved when the data
// runs out stay where they are.
void PageStep(HWND hwnd, const Direction& d) {
    VLBITEM item{};
    if (!PositionOn(hwnd, d.from(hwnd), item)) {
        return;
    }
    int lines = PageSize(hwnd);
    for (int i = 0; i < lines; ++i) {
        if (!ItemBeyondPage(hwnd, d.request, d.endThumb, item)) {
            return;
        }
        d.bringIn(hwnd, item);
    }
    ClearSelection(hwnd);
    SetThumb(hwnd, kThumbMiddle);
}

}  // namespace

bool Scroll(HWND hwnd, WPARAM code) {
    switch (code) {
        case SB_LINEUP:
            LineStep(hwnd, kBack);
            return true;
        case SB_LINEDOWN:
            LineStep(hwnd, kOn);
            return true;
        case SB_PAGEUP:
            PageStep(hwnd, kBack);
            return true;
        case SB_PAGEDOWN:
            PageStep(hwnd, kOn);
            return true;
        default:
            return false;
    }
}

}  // namespace vbrowse
