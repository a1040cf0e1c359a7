// The control's window procedure: its five messages, the scroll bar and the
// children's commands; everything else goes to BWCC's default procedure.

#include <cstring>

#include "controls/vbrowse/commands.h"
#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/creation.h"
#include "controls/vbrowse/page_fill.h"
#include "controls/vbrowse/page_lines.h"
#include "controls/vbrowse/scrolling.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/bwcc/bwcc.h"
#include "platform/user/user.h"

namespace {

using namespace vbrowse;

// Algorithm of VLB_GETSELECTION: the owner's status byte is left alone.
LRESULT GetSelection(HWND hwnd, VLBITEM* item) {
    // Without an item to fill there is nothing to report, so -1 comes back before the list is
    // asked.
    if (item == nullptr) {
        return -1;
    }
    // The line is read into a local first, so a failed read returns -1 with the owner's item
    // unchanged.
    VLBITEM line{};
    if (!ReadLine(hwnd, SelectedLine(hwnd), line)) {
        return -1;
    }
    // Text and data are copied one by one; assigning the whole struct would overwrite the status
    // byte too.
    std::memcpy(item->text, line.text, sizeof item->text);
    item->data = line.data;
    return 0;
}

// Passes both parameters on unchanged under the list box's own message number. The list's reply is
// dropped: the sender gets 1 whatever it was.
LRESULT ToList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SendMessage(ListOf(hwnd), msg, wParam, lParam);
    return 1;
}

}  // namespace

extern "C" LRESULT MAINWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return CreateControl(hwnd);
        case WM_DESTROY:
            return DestroyControl(hwnd);
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window receives, after its children are gone, so
            // the state stays attached through WM_DESTROY. The break still gives the default
            // procedure its turn.
            DetachState(hwnd);
            break;
        case WM_COMMAND:
            return Command(hwnd, wParam, lParam);
        case WM_VSCROLL:
            // A false result from Scroll sends the message on to the default procedure.
            if (Scroll(hwnd, wParam)) {
                return 1;
            }
            break;
        case VLB_RESET:
            return ResetPage(hwnd);
        case VLB_GETSELECTION:
            return GetSelection(hwnd, VlbItemOf(lParam));
        case VLB_FILLFROM:
            return FillFrom(hwnd, VlbItemOf(lParam));
        case VLB_SETTABSTOPS:
            return ToList(hwnd, LB_SETTABSTOPS, wParam, lParam);
        case VLB_SETHEXTENT:
            return ToList(hwnd, LB_SETHORIZONTALEXTENT, wParam, lParam);
        default:
            break;
    }
    return BWCCDefWindowProc(hwnd, msg, wParam, lParam);
}
