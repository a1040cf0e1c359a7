#include "inventory/dialogs/maint_commands.h"

#include "inventory/dialogs/browse_answers.h"
#include "inventory/dialogs/edit_record.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/maint_kind.h"
#include "inventory/dialogs/module_state.h"
#include "inventory/dialogs/select_dialog.h"

namespace {

constexpr char BOXTITLE[] = "Software Inventory";

void REPORTFAILURE(HWND hDlg, LPCSTR text) {
    MessageBox(hDlg, text, BOXTITLE, MB_OK | MB_ICONEXCLAMATION);
}

// The ID of the list's selected line; false when no line is selected.
bool SELECTEDID(HWND hDlg, DWORD& id) {
    VLBITEM item{};
    LRESULT got = SendDlgItemMessage(hDlg, IDC_MAINT_LIST, VLB_GETSELECTION, 0,
                                     reinterpret_cast<LPARAM>(&item));
    id = item.data;
    return static_cast<LONG>(got) != -1;
}

// Selects the top line, and lets the list show it in its edit field as if
// the user had clicked it.
void SELECTTOPLINE(HWND hDlg) {
    HWND browser = GetDlgItem(hDlg, IDC_MAINT_LIST);
    HWND lines = GetDlgItem(browser, VLB_IDLIST);
    SendMessage(lines, LB_SETCURSEL, 0, 0);
    SendMessage(browser, WM_COMMAND, VLB_IDLIST, MAKELONG(lines, LBN_SELCHANGE));
}

// Empties the list's field once its line is gone, so that it never shows a
// deleted title. Its change starts no search: the field is empty.
void CLEARLISTFIELD(HWND hDlg) {
    SetDlgItemText(GetDlgItem(hDlg, IDC_MAINT_LIST), VLB_IDEDIT, "");
}

// Shows the page that starts with record `id`, or the list from its start
// when that record cannot be found.
template <typename RECORD>
void SHOWFROM(HWND hDlg, MAINTSTATE<RECORD>& state, DWORD id, bool select) {
    VLBITEM item{};
    item.data = id;
    if (REPOSITIONITEM(state.LISTCURSOR, MAINT_LISTKEY, &item) == FALSE) {
        SendDlgItemMessage(hDlg, IDC_MAINT_LIST, VLB_RESET, 0, 0);
        return;
    }
    SendDlgItemMessage(hDlg, IDC_MAINT_LIST, VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&item));
    if (select) {
        SELECTTOPLINE(hDlg);
    }
}

template <typename RECORD>
void ONNEW(HWND hDlg, MAINTSTATE<RECORD>& state) {
    RECORD& record = state.RECORDCURSOR.Rec();
    record = {};
    if (EDITRECORD(HMODINSTANCE, hDlg, record) != 0) {
        return;
    }
    if (state.RECORDCURSOR.Call(KV_INSERT) != KV_OK) {
        REPORTFAILURE(hDlg, "Cannot Insert Record");
        return;
    }
    SHOWFROM(hDlg, state, record.ID, true);
}

template <typename RECORD>
void ONEDIT(HWND hDlg, MAINTSTATE<RECORD>& state) {
    DWORD id = 0;
    if (!SELECTEDID(hDlg, id)) {
        return;
    }
    RECORD& record = state.RECORDCURSOR.Rec();
    record.ID = id;
    if (state.RECORDCURSOR.Call(KV_GETEQUAL) != KV_OK) {
        return;
    }
    if (EDITRECORD(HMODINSTANCE, hDlg, record) != 0) {
        return;
    }
    if (state.RECORDCURSOR.Call(KV_UPDATE) != KV_OK) {
        REPORTFAILURE(hDlg, "Cannot Update Record");
        return;
    }
    SHOWFROM(hDlg, state, id, true);
}

// The record after `id` in list order, or the one before it when `id` is
// the last; 0 when there is neither.
template <typename RECORD>
DWORD NEIGHBOUROF(MAINTSTATE<RECORD>& state, DWORD id) {
    auto& list = state.LISTCURSOR;
    VLBITEM item{};
    item.data = id;
    if (REPOSITIONITEM(list, MAINT_LISTKEY, &item) == FALSE) {
        return 0;
    }
    if (list.Call(KV_GETNEXT) == KV_OK || list.Call(KV_GETPREV) == KV_OK) {
        return list.Rec().ID;
    }
    return 0;
}

// Deletes the selected record with everything that refers to it, without
// asking; the page then starts with its neighbour, with no line selected
// and an empty field.
template <typename RECORD>
void ONDELETE(HWND hDlg, MAINTSTATE<RECORD>& state) {
    DWORD id = 0;
    if (!SELECTEDID(hDlg, id)) {
        return;
    }
    DWORD neighbour = NEIGHBOUROF(state, id);
    if (MAINTKIND<RECORD>::DELETE(id) != KV_OK) {
        REPORTFAILURE(hDlg, "Cannot Delete Record");
        return;
    }
    if (neighbour != 0) {
        SHOWFROM(hDlg, state, neighbour, false);
    } else {
        SendDlgItemMessage(hDlg, IDC_MAINT_LIST, VLB_RESET, 0, 0);
    }
    CLEARLISTFIELD(hDlg);
}

void ONLINK(HWND hDlg, char kind) {
    DWORD id = 0;
    if (SELECTEDID(hDlg, id)) {
        SELECT(HMODINSTANCE, hDlg, kind, id);
    }
}

}  // namespace

template <typename RECORD>
BOOL MAINTCOMMAND(HWND hDlg, WPARAM id) {
    using KIND = MAINTKIND<RECORD>;
    MAINTSTATE<RECORD>* state = MAINTSTATEOF<RECORD>(hDlg);
    if (state == nullptr) {
        return FALSE;
    }
    switch (id) {
        case IDC_MAINT_NEW:
            ONNEW(hDlg, *state);
            return TRUE;
        case IDC_MAINT_EDIT:
            ONEDIT(hDlg, *state);
            return TRUE;
        case IDC_MAINT_DELETE:
            ONDELETE(hDlg, *state);
            return TRUE;
        case IDC_MAINT_CLOSE:
            SendMessage(hDlg, WM_CLOSE, 0, 0);
            return TRUE;
        case IDC_MAINT_PRINT:
            MessageBeep(0);
            return TRUE;
        case IDC_MAINT_LINK1:
            ONLINK(hDlg, KIND::LINK1KIND);
            return TRUE;
        case IDC_MAINT_LINK2:
            if (KIND::LINK2TEXT != nullptr) {
                ONLINK(hDlg, KIND::LINK2KIND);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

template BOOL MAINTCOMMAND<PROD_RECORD>(HWND hDlg, WPARAM id);
template BOOL MAINTCOMMAND<VEND_RECORD>(HWND hDlg, WPARAM id);
