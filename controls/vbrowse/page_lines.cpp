/*
 * Wraps the messages and calls that reach a control's three children, which are looked up by id
 * each time. The list box itself stores the page: each line's text is an entry and the owner's
 * number is its item data. Lines therefore need no copy in the control's state, and ReadLine
 * rebuilds a record from the list when one is needed.
 */
#include "controls/vbrowse/page_lines.h"

#include <cstring>
#include <vector>

#include "controls/vbrowse/control_state.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

constexpr WPARAM kAtEnd = static_cast<WPARAM>(-1);  // LB_INSERTSTRING: append

LRESULT ToList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(ListOf(hwnd), msg, wParam, lParam);
}

void InsertLine(HWND hwnd, WPARAM where, const VLBITEM& item) {
    LRESULT index = ToList(hwnd, LB_INSERTSTRING, where, reinterpret_cast<LPARAM>(item.text));
    if (index < 0) {
        return;  // LB_ERR or LB_ERRSPACE: the line was not added
    }
    // Uses the index the list returned, since the requested position may be -1 for append.
    ToList(hwnd, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(item.data));
}

}  // namespace

HWND EditOf(HWND hwnd) {
    return GetDlgItem(hwnd, VLB_IDEDIT);
}
HWND ListOf(HWND hwnd) {
    return GetDlgItem(hwnd, VLB_IDLIST);
}
HWND ScrollOf(HWND hwnd) {
    return GetDlgItem(hwnd, VLB_IDSCROLL);
}

int LineCount(HWND hwnd) {
    LRESULT count = ToList(hwnd, LB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

// Gives -1 for an empty list, which ReadLine rejects.
int BottomLine(HWND hwnd) {
    return LineCount(hwnd) - 1;
}

void AppendLine(HWND hwnd, const VLBITEM& item) {
    InsertLine(hwnd, kAtEnd, item);
}

void InsertTopLine(HWND hwnd, const VLBITEM& item) {
    InsertLine(hwnd, 0, item);
}

void DeleteLine(HWND hwnd, int index) {
    ToList(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ClearLines(HWND hwnd) {
    ToList(hwnd, LB_RESETCONTENT, 0, 0);
}

// Index -1 from SelectedLine is refused here, so callers may pass it straight on. On failure the
// record is left untouched; on success its status is still not set.
bool ReadLine(HWND hwnd, int index, VLBITEM& item) {
    if (index < 0 || index >= LineCount(hwnd)) {
        return false;
    }
    LRESULT length = ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return false;
    }
    // LB_GETTEXT writes the whole line, so it goes to a buffer of its length
    // and only what fits is copied into the record.
    std::vector<char> line(static_cast<std::size_t>(length) + 1, '\0');
    ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.data()));
    line.back() = '\0';
    std::strncpy(item.text, line.data(), sizeof item.text - 1);
    item.text[sizeof item.text - 1] = '\0';
    item.data = static_cast<DWORD>(ToList(hwnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    return true;
}

int SelectedLine(HWND hwnd) {
    LRESULT index = ToList(hwnd, LB_GETCURSEL, 0, 0);
    return index >= 0 ? static_cast<int>(index) : -1;
}

void SelectLine(HWND hwnd, int index) {
    ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Thumb(HWND hwnd) {
    return GetScrollPos(ScrollOf(hwnd), SB_CTL);
}

void SetThumb(HWND hwnd, int position) {
    SetScrollPos(ScrollOf(hwnd), SB_CTL, position, TRUE);
}

void SetEditQuietly(HWND hwnd, const char* text) {
    {
        StateRef state(hwnd);
        if (state) {
            // Counts up instead of setting 1, so a search already switched off stays off
            // afterwards: 1 goes to 2 and back to 1, while 0 goes to 1 and back to 0.
            ++state->searchSwitch;
        }
    }
    // The edit field sends EN_CHANGE during this call, and Search then sees a nonzero switch and
    // returns. The state is looked up again afterwards, so no lock is held across the call.
    SetWindowText(EditOf(hwnd), text);
    StateRef state(hwnd);
    if (state) {
        --state->searchSwitch;
    }
}

void ClearSelection(HWND hwnd) {
    SetEditQuietly(hwnd, "");
    SelectLine(hwnd, -1);
}

}  // namespace vbrowse
