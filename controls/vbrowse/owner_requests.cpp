#include "controls/vbrowse/owner_requests.h"

#include <cstring>

#include "platform/user/user.h"

namespace vbrowse {

namespace {

LRESULT SendToOwner(HWND hwnd, UINT msg, VLBITEM& item) {
    // VLBN_FIND goes out with wParam 0; everything else names the control.
    WPARAM id = msg == VLBN_FIND ? 0 : static_cast<WPARAM>(GetDlgCtrlID(hwnd));
    return SendMessage(GetParent(hwnd), msg, id, reinterpret_cast<LPARAM>(&item));
}

bool CarriesLine(UINT request) {
    return request == VLBN_POSITION || request == VLBN_FIND;
}

}  // namespace

bool AskOwner(HWND hwnd, UINT request, VLBITEM& item) {
    item.status = VLB_NOTANSWERED;
    if (!CarriesLine(request)) {
        std::memset(item.text, 0, sizeof item.text);
        item.data = 0;
    }
    SendToOwner(hwnd, request, item);
    // The owner may have written a text without its terminator.
    item.text[sizeof item.text - 1] = '\0';
    return item.status == 0 && IsWindow(hwnd);
}

void NotifyOwner(HWND hwnd, UINT notification, VLBITEM& item) {
    item.status = 0;  // the record holds a line of the page
    SendToOwner(hwnd, notification, item);
}

}  // namespace vbrowse
