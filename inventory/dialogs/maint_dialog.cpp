#include "inventory/dialogs/maint_dialog.h"

#include "inventory/dialogs/browse_answers.h"
#include "inventory/dialogs/maint_commands.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/maint_kind.h"

namespace {

// Texts, cursors, and the list filled from its first record.
template <typename RECORD>
BOOL ONINITDIALOG(HWND hDlg) {
    using KIND = MAINTKIND<RECORD>;
    SetWindowText(hDlg, KIND::CAPTION);
    SetDlgItemText(hDlg, IDC_MAINT_LISTLABEL, KIND::LISTLABEL);
    SetDlgItemText(hDlg, IDC_MAINT_LINK1, KIND::LINK1TEXT);
    if (KIND::LINK2TEXT != nullptr) {
        SetDlgItemText(hDlg, IDC_MAINT_LINK2, KIND::LINK2TEXT);
    } else {
        ShowWindow(GetDlgItem(hDlg, IDC_MAINT_LINK2), SW_HIDE);
    }
    auto* state = new MAINTSTATE<RECORD>;
    SetWindowLongPtr(hDlg, DWL_USER, reinterpret_cast<std::intptr_t>(state));
    SendDlgItemMessage(hDlg, IDC_MAINT_LIST, VLB_RESET, 0, 0);
    return TRUE;
}

// Destroys the cursors, which closes them; nothing when already done.
template <typename RECORD>
void RELEASE(HWND hDlg) {
    delete MAINTSTATEOF<RECORD>(hDlg);
    SetWindowLongPtr(hDlg, DWL_USER, 0);
}

// The list's requests, answered from the list cursor in title or name
// order. A line is found again by its ID, so records of equal title each
// keep their own line.
template <typename RECORD>
BOOL ANSWERLIST(HWND hDlg, UINT msg, LPVLBITEM item) {
    MAINTSTATE<RECORD>* state = MAINTSTATEOF<RECORD>(hDlg);
    if (state == nullptr) {
        return FALSE;
    }
    return ANSWERBROWSER(state->LISTCURSOR, MAINT_LISTKEY, msg, item);
}

template <typename RECORD>
BOOL MAINTPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return ONINITDIALOG<RECORD>(hDlg);
        case WM_CLOSE:
            RELEASE<RECORD>(hDlg);
            EndDialog(hDlg, 0);
            return TRUE;
        case WM_DESTROY:
            // Destroyed without being closed (its owner went first).
            RELEASE<RECORD>(hDlg);
            return FALSE;
        case WM_COMMAND:
            return MAINTCOMMAND<RECORD>(hDlg, wParam);
        case VLBN_DBLCLK:
            SendMessage(hDlg, WM_COMMAND, IDC_MAINT_EDIT, 0);
            return TRUE;
        default:
            if (ISBROWSERREQUEST(msg)) {
                return ANSWERLIST<RECORD>(hDlg, msg, VlbItemOf(lParam));
            }
            return FALSE;
    }
}

}  // namespace

BOOL MAINTDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MAINTPROC<PROD_RECORD>(hDlg, msg, wParam, lParam);
}

BOOL MAINTDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MAINTPROC<VEND_RECORD>(hDlg, msg, wParam, lParam);
}
