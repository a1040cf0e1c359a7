#include "controls/vbrowse/page_fill.h"

#include <algorithm>

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/owner_requests.h"
#include "controls/vbrowse/page_lines.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

// The end of the data came before the page was full: the whole data set is
// on show, so the scroll bar and the typing search have nothing to do.
void ShowShortDataSet(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return;  // the owner closed the control while it answered
    }
    EnableWindow(ScrollOf(hwnd), FALSE);
    SetSearchSwitch(hwnd, 1);
}

// A page filled from an item the owner chose: items may lie before it, so
// the scroll bar and the typing search come back even where the first fill
// found a short data set.
void ShowPartOfTheData(HWND hwnd) {
    EnableWindow(ScrollOf(hwnd), TRUE);
    SetSearchSwitch(hwnd, 0);
}

// The data ended before a page filled from an item was full: asks the owner
// for the item before the top line to tell whether the page shows the whole
// data set.
bool AnythingBeforePage(HWND hwnd) {
    VLBITEM item{};
    return ReadLine(hwnd, 0, item) && AskOwner(hwnd, VLBN_POSITION, item) &&
           AskOwner(hwnd, VLBN_GETPREV, item);
}

}  // namespace

bool ItemBeyondPage(HWND hwnd, UINT request, int endThumb, VLBITEM& item) {
    if (AskOwner(hwnd, request, item)) {
        return true;
    }
    if (IsWindow(hwnd)) {
        SetThumb(hwnd, endThumb);
    }
    return false;
}

int MeasurePage(HWND hwnd) {
    HWND list = ListOf(hwnd);
    RECT client{};
    GetClientRect(list, &client);
    LRESULT lineHeight = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    int height = client.bottom - client.top;
    if (lineHeight <= 0 || height <= 0) {
        return 0;
    }
    return std::min<int>(static_cast<int>(height / lineHeight), INT16_MAX);
}

LRESULT ResetPage(HWND hwnd) {
    int lines = MeasurePage(hwnd);
    {
        StateRef state(hwnd);
        if (!state) {
            return 1;
        }
        state->NITEMS = static_cast<INT16>(lines);
        state->searchSwitch = 0;
    }
    EnableWindow(ScrollOf(hwnd), TRUE);
    ClearLines(hwnd);
    if (lines == 0) {
        // Not one line fits: there is nothing to show, so ask for nothing.
        ShowShortDataSet(hwnd);
        return 1;
    }
    VLBITEM item{};
    for (int i = 0; i < lines; ++i) {
        if (!AskOwner(hwnd, i == 0 ? VLBN_GETFIRST : VLBN_GETNEXT, item)) {
            ShowShortDataSet(hwnd);
            return 1;
        }
        AppendLine(hwnd, item);
    }
    SetThumb(hwnd, kThumbFirst);
    return 1;
}

LRESULT FillFrom(HWND hwnd, const VLBITEM* start) {
    if (start == nullptr) {
        return 0;
    }
    int lines = PageSize(hwnd);
    ClearLines(hwnd);
    if (lines == 0) {
        return 1;  // no line fits, so the page stays empty
    }
    VLBITEM item = *start;
    item.text[sizeof item.text - 1] = '\0';
    AppendLine(hwnd, item);
    for (int i = 0; i < lines - 1; ++i) {
        if (!ItemBeyondPage(hwnd, VLBN_GETNEXT, kThumbLast, item)) {
            if (!IsWindow(hwnd)) {
                return 1;
            }
            if (AnythingBeforePage(hwnd)) {
                ShowPartOfTheData(hwnd);
            } else {
                ShowShortDataSet(hwnd);
            }
            return 1;
        }
        AppendLine(hwnd, item);
    }
    ShowPartOfTheData(hwnd);
    SetThumb(hwnd, kThumbMiddle);
    return 1;
}

}  // namespace vbrowse
