#include "controls/vbrowse/commands.h"

#include <cstring>

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/owner_requests.h"
#include "controls/vbrowse/page_lines.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

// The owner finds the first item at or after the typed text; the page then
// starts there. Nothing is selected and the edit field keeps what was typed.
void Search(HWND hwnd) {
    if (!SearchEnabled(hwnd)) {
        return;
    }
    VLBITEM item{};
    GetWindowText(EditOf(hwnd), item.text, sizeof item.text);
    item.text[sizeof item.text - 1] = '\0';
    if (item.text[0] == '\0') {
        return;
    }
    if (AskOwner(hwnd, VLBN_FIND, item)) {
        SendMessage(hwnd, VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// The edit field shows the selected line up to its first tab (the first
// column), cut to the 79 characters the control keeps.
void ShowSelection(HWND hwnd) {
    VLBITEM item{};
    if (!ReadLine(hwnd, SelectedLine(hwnd), item)) {
        return;
    }
    char shown[sizeof VLBSTATE::SZTEXT] = {};
    std::memcpy(shown, item.text, strnlen(item.text, sizeof shown - 1));
    if (char* tab = std::strchr(shown, '\t')) {
        *tab = '\0';
    }
    {
        StateRef state(hwnd);
        if (state) {
            std::memcpy(state->SZTEXT, shown, sizeof shown);
        }
    }
    SetEditQuietly(hwnd, shown);
    NotifyOwner(hwnd, VLBN_SELCHANGE, item);
}

void ReportDoubleClick(HWND hwnd) {
    VLBITEM item{};
    if (ReadLine(hwnd, SelectedLine(hwnd), item)) {
        NotifyOwner(hwnd, VLBN_DBLCLK, item);
    }
}

}  // namespace

LRESULT Command(HWND hwnd, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(static_cast<std::uintptr_t>(lParam));
    if (id == VLB_IDEDIT && code == EN_CHANGE) {
        Search(hwnd);
    } else if (id == VLB_IDLIST && code == LBN_SELCHANGE) {
        ShowSelection(hwnd);
    } else if (id == VLB_IDLIST && code == LBN_DBLCLK) {
        ReportDoubleClick(hwnd);
    }
    return 1;
}

}  // namespace vbrowse
