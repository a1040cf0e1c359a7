#include "controls/vbrowse/scrolling.h"

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/owner_requests.h"
#include "controls/vbrowse/page_lines.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

// Puts the owner's cursor on the page's line `index`; false when there is no
// such line or the owner cannot find it again.
bool PositionOn(HWND hwnd, int index, VLBITEM& item) {
    return ReadLine(hwnd, index, item) && AskOwner(hwnd, VLBN_POSITION, item);
}

void LineUp(HWND hwnd) {
    VLBITEM item{};
    if (Thumb(hwnd) == kThumbFirst || !PositionOn(hwnd, 0, item)) {
        return;
    }
    if (!AskOwner(hwnd, VLBN_GETPREV, item)) {
        SetThumb(hwnd, kThumbFirst);
        return;
    }
    int selected = SelectedLine(hwnd);
    DeleteLine(hwnd, BottomLine(hwnd));
    InsertTopLine(hwnd, item);
    // The selected item moves down with the page unless it fell off the bottom.
    if (selected != -1 && selected + 1 < LineCount(hwnd)) {
        SelectLine(hwnd, selected + 1);
    } else {
        ClearSelection(hwnd);
    }
    SetThumb(hwnd, kThumbMiddle);
}

void LineDown(HWND hwnd) {
    VLBITEM item{};
    if (Thumb(hwnd) == kThumbLast || !PositionOn(hwnd, BottomLine(hwnd), item)) {
        return;
    }
    if (!AskOwner(hwnd, VLBN_GETNEXT, item)) {
        SetThumb(hwnd, kThumbLast);
        return;
    }
    int selected = SelectedLine(hwnd);
    DeleteLine(hwnd, 0);
    AppendLine(hwnd, item);
    // The selected item moves up with the page unless it fell off the top.
    if (selected > 0) {
        SelectLine(hwnd, selected - 1);
    } else {
        ClearSelection(hwnd);
    }
    SetThumb(hwnd, kThumbMiddle);
}

// Page steps do not look at the thumb: at the end of the data the first
// request fails and only the thumb is set. Lines already moved when the data
// runs out stay where they are.
void PageUp(HWND hwnd) {
    VLBITEM item{};
    if (!PositionOn(hwnd, 0, item)) {
        return;
    }
    int lines = PageSize(hwnd);
    for (int i = 0; i < lines; ++i) {
        if (!AskOwner(hwnd, VLBN_GETPREV, item)) {
            SetThumb(hwnd, kThumbFirst);
            return;
        }
        DeleteLine(hwnd, BottomLine(hwnd));
        InsertTopLine(hwnd, item);
    }
    ClearSelection(hwnd);
    SetThumb(hwnd, kThumbMiddle);
}

void PageDown(HWND hwnd) {
    VLBITEM item{};
    if (!PositionOn(hwnd, BottomLine(hwnd), item)) {
        return;
    }
    int lines = PageSize(hwnd);
    for (int i = 0; i < lines; ++i) {
        if (!AskOwner(hwnd, VLBN_GETNEXT, item)) {
            SetThumb(hwnd, kThumbLast);
            return;
        }
        DeleteLine(hwnd, 0);
        AppendLine(hwnd, item);
    }
    ClearSelection(hwnd);
    SetThumb(hwnd, kThumbMiddle);
}

}  // namespace

bool Scroll(HWND hwnd, WPARAM code) {
    switch (code) {
        case SB_LINEUP:
            LineUp(hwnd);
            return true;
        case SB_LINEDOWN:
            LineDown(hwnd);
            return true;
        case SB_PAGEUP:
            PageUp(hwnd);
            return true;
        case SB_PAGEDOWN:
            PageDown(hwnd);
            return true;
        default:
            return false;
    }
}

}  // namespace vbrowse
