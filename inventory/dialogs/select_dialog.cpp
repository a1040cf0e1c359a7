#include "inventory/dialogs/select_dialog.h"

#include "inventory/dialogs/browse_answers.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/file_display_line.h"
#include "inventory/dialogs/link_population.h"
#include "inventory/dialogs/module_state.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/dialogs/store_failure_box.h"

namespace {

// Every list of this dialog pages in the order of key 1 of its set.
constexpr WORD LISTKEY = 1;

// The standard beep that answers a selection that cannot be used.
constexpr UINT REFUSALBEEP = static_cast<UINT>(-1);

// "Available:" answered from the cursor of the kind it browses.
BOOL ANSWERAVAILABLE(UINT msg, LPVLBITEM item) {
    switch (SRCTYPE) {
        case SRC_PROD2FILES:
            return PFREC != nullptr && ANSWERBROWSER(*PFREC, LISTKEY, msg, item);
        case SRC_PROD2VENDS:
            return PVREC != nullptr && ANSWERBROWSER(*PVREC, LISTKEY, msg, item);
        case SRC_FILE2PRODS:
        case SRC_VEND2PRODS:
            return PPREC != nullptr && ANSWERBROWSER(*PPREC, LISTKEY, msg, item);
        default:
            return FALSE;
    }
}

BOOL ONINITDIALOG(HWND hDlg) {
    HWND selected = GetDlgItem(hDlg, IDC_SEL_SELECTED);
    HWND available = GetDlgItem(hDlg, IDC_SEL_AVAILABLE);
    MAKELISTFONT(GetParent(hDlg), selected);
    PFREC = new FILE_CURSOR(USMGTCOMMHANDLE, 3);
    PPREC = new PROD_CURSOR(USMGTCOMMHANDLE, LISTKEY);
    PVREC = new VEND_CURSOR(USMGTCOMMHANDLE, LISTKEY);
    POPULATELINKS(hDlg);
    PFREC->SETKEY(LISTKEY);
    PPREC->SETKEY(LISTKEY);
    PVREC->SETKEY(LISTKEY);
    if (SRCTYPE == SRC_PROD2FILES) {
        SETBROWSERFILECOLUMNS(available);
        SETLISTFILECOLUMNS(selected);
    }
    SendMessage(available, VLB_RESET, 0, 0);
    return TRUE;
}

// Closes the cursors and deletes the list font; nothing when already done.
void RELEASE(HWND hDlg) {
    delete PVREC;
    delete PPREC;
    delete PFREC;
    PVREC = nullptr;
    PPREC = nullptr;
    PFREC = nullptr;
    if (HFONTLIST != 0) {
        // The list must not draw with the font once it is deleted.
        SendDlgItemMessage(hDlg, IDC_SEL_SELECTED, WM_SETFONT, HFONTPARENT, FALSE);
    }
    DELETELISTFONT();
}

bool ISLISTED(HWND list, DWORD id) {
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, i, 0)) == id) {
            return true;
        }
    }
    return false;
}

// Add: the line selected in "Available:" to the end of "Selected:", once.
void ONADD(HWND hDlg) {
    VLBITEM item{};
    LRESULT got = SendDlgItemMessage(hDlg, IDC_SEL_AVAILABLE, VLB_GETSELECTION, 0,
                                     reinterpret_cast<LPARAM>(&item));
    HWND list = GetDlgItem(hDlg, IDC_SEL_SELECTED);
    if (static_cast<LONG>(got) == -1 || ISLISTED(list, item.data)) {
        MessageBeep(REFUSALBEEP);
        return;
    }
    item.text[sizeof item.text - 1] = '\0';
    auto line = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(item.data));
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
}

// Delete: the line selected in "Selected:".
void ONDELETE(HWND hDlg) {
    HWND list = GetDlgItem(hDlg, IDC_SEL_SELECTED);
    auto line = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (line == LB_ERR) {
        MessageBeep(REFUSALBEEP);
        return;
    }
    SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
}

// OK: the links become what "Selected:" lists. When the store refuses any
// of it, nothing is changed, a box says why, and the dialog stays open with
// the lists as they were, for another OK or Cancel.
void ONOK(HWND hDlg) {
    if (WORD status = MAKELINKS(hDlg); status != KV_OK) {
        STOREFAILUREBOX(hDlg, "Cannot Change Links", status);
        return;
    }
    SendMessage(hDlg, WM_CLOSE, 0, 0);
}

// Every command answers TRUE; Enter and Escape (1 and 2) do nothing.
void ONCOMMAND(HWND hDlg, WPARAM id, WORD notification) {
    switch (id) {
        case IDC_SEL_ADD:
            ONADD(hDlg);
            break;
        case IDC_SEL_DELETE:
            ONDELETE(hDlg);
            break;
        case IDC_SEL_SELECTED:
            if (notification == LBN_DBLCLK) {
                SendMessage(hDlg, WM_COMMAND, IDC_SEL_DELETE, 0);
            }
            break;
        case IDC_SEL_OK:
            ONOK(hDlg);
            break;
        case IDC_SEL_CANCEL:
            SendMessage(hDlg, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

int SELECT(HINSTANCE instance, HWND parent, char kind, DWORD id) {
    SRCTYPE = kind;
    SRCID = id;
    RUNDIALOG(instance, parent, "SELECT", SELDLGPROC, 0);
    return 0;
}

BOOL SELDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return ONINITDIALOG(hDlg);
        case WM_COMMAND:
            ONCOMMAND(hDlg, wParam, HIWORD(lParam));
            return TRUE;
        case WM_CLOSE:
            RELEASE(hDlg);
            EndDialog(hDlg, 0);
            return TRUE;
        case WM_DESTROY:
            // Destroyed without being closed (its owner went first).
            RELEASE(hDlg);
            return FALSE;
        case VLBN_DBLCLK:
            SendMessage(hDlg, WM_COMMAND, IDC_SEL_ADD, 0);
            return TRUE;
        default:
            if (ISBROWSERREQUEST(msg)) {
                return ANSWERAVAILABLE(msg, VlbItemOf(lParam));
            }
            return FALSE;
    }
}
