// MIBVIEWDialog: each message to one named function. Commands 1 and 2, which
// Enter and Esc produce, are not handled, so only "OK", the system menu's
// Close or a failure ends the dialog.
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"
#include "tools/mibview/start_actions.h"

namespace {

// TRUE tells the dialog manager that the command was handled; FALSE leaves it to the default
// handling.
BOOL Command(HWND hDlg, WPARAM id, LPARAM lParam) {
    switch (id) {
        case IDC_MIBLIST:
            // In 16-bit Windows the notification code travels in the high word of lParam, while
            // wParam holds the control's id alone.
            if (HIWORD(lParam) == LBN_SELCHANGE) {
                MibSelectionChanged(hDlg);
            } else if (HIWORD(lParam) == LBN_DBLCLK) {
                MibDoubleClicked(hDlg);
            }
            return TRUE;
        case IDC_MIBOK:
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_CLOSEALL:
            FlipAllMibItems(hDlg, false);
            return TRUE;
        case IDC_OPENALL:
            FlipAllMibItems(hDlg, true);
            return TRUE;
        case IDC_DISC:
        case IDC_FIGURE:
        case IDC_FUSE:
        case IDC_PRINTER:
        case IDC_EXPORT:
            return TRUE;  // no action of their own
        default:
            return FALSE;
    }
}

}  // namespace

BOOL CALLBACK MIBVIEWDialog(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            // The list is filled before the start actions are queued; they run when
            // WM_MIBVIEW_START arrives. The result is kept for the return, where it decides
            // whether the dialog manager sets the focus.
            BOOL focus = InitMibList(hDlg);
            QueueStartActions(hDlg);
            return focus;
        }
        case WM_COMMAND:
            return Command(hDlg, wParam, lParam);
        case WM_CTLCOLOR:
            // For this message the dialog procedure returns the brush handle itself as its result.
            // Zero leaves the control kind with its default colours.
            return static_cast<BOOL>(MibBackground(hDlg, static_cast<HDC>(wParam), HIWORD(lParam)));
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of wParam internally, so they are masked off before
            // the comparison.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                EndDialog(hDlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            // Cleaning up here covers every way the dialog window can be destroyed.
            ReleaseMibDialog(hDlg);
            return TRUE;
        case WM_MIBVIEW_START:
            RunStartActions(hDlg);
            return TRUE;
        default:
            return FALSE;
    }
}
