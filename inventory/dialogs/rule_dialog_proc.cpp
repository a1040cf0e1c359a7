// EDITRULE and the procedure of "DETAIL_R": opening and closing the dialog,
// the file browser's requests, and the dispatch of commands to
// rule_commands.cpp.

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/browse_answers.h"
#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/file_display_line.h"
#include "inventory/dialogs/module_state.h"
#include "inventory/dialogs/rule_commands.h"
#include "inventory/dialogs/rule_dialog.h"
#include "inventory/dialogs/rule_ids.h"
#include "inventory/dialogs/selids_state.h"

DBRULE* PRREC = nullptr;
BYTE RULEFILLING = 0;
HFONT HFONTRULEFIELDS = 0;

namespace {

// The browser pages through the files in the order of file key 1: name,
// extension, date, time, size, attributes, checksum.
constexpr WORD kBrowseKey = 1;

// The normal-weight copy of the dialog's font for the rule list and the
// fields; they keep the dialog's font when no copy can be made.
void SetFieldFont(HWND dialog) {
    HFONTRULEFIELDS = NormalWeightCopy(static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    if (HFONTRULEFIELDS == 0) {
        return;
    }
    SendDlgItemMessage(dialog, IDC_RULE_LIST, WM_SETFONT, HFONTRULEFIELDS, FALSE);
    for (int id = IDC_RULE_NAME; id <= IDC_RULE_CHECKSUM_TO; ++id) {
        SendDlgItemMessage(dialog, id, WM_SETFONT, HFONTRULEFIELDS, FALSE);
    }
}

BOOL InitDialog(HWND dialog) {
    SetFieldFont(dialog);
    PFREC = new FILE_CURSOR(USMGTCOMMHANDLE, kBrowseKey);
    PRREC = new DBRULE(USMGTCOMMHANDLE);
    PFREC->Rec() = {};
    PRREC->Rec() = {};
    SETBROWSERFILECOLUMNS(GetDlgItem(dialog, IDC_RULE_BROWSER));
    ListProductRules(dialog);
    SendDlgItemMessage(dialog, IDC_RULE_BROWSER, VLB_RESET, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_RULE_UPDATE), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_RULE_NEW), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_RULE_DELETE), FALSE);
    return TRUE;
}

// The cursors and the field font go with the dialog, whether it was closed
// or destroyed with its owner.
void ReleaseDialog() {
    delete PFREC;
    PFREC = nullptr;
    delete PRREC;
    PRREC = nullptr;
    if (HFONTRULEFIELDS != 0) {
        DeleteObject(HFONTRULEFIELDS);
        HFONTRULEFIELDS = 0;
    }
    RULEFILLING = 0;
}

void Command(HWND dialog, int id, WORD notification) {
    switch (id) {
        case IDC_RULE_LIST:
            if (notification == LBN_SELCHANGE) {
                SelectRule(dialog);
            } else if (notification == LBN_DBLCLK) {
                SendMessage(dialog, WM_COMMAND, IDC_RULE_DELETE, 0);
            }
            break;
        case IDC_RULE_NEW:
            NewRule(dialog);
            break;
        case IDC_RULE_UPDATE:
            UpdateRule(dialog);
            break;
        case IDC_RULE_ADD:
            AddRuleOfFile(dialog);
            break;
        case IDC_RULE_DELETE:
            DeleteRule(dialog);
            break;
        case IDC_RULE_CLOSE:
            SendMessage(dialog, WM_CLOSE, 0, 0);
            break;
        default:
            if (id >= IDC_RULE_NAME && id <= IDC_RULE_CHECKSUM_TO && notification == EN_CHANGE) {
                RuleFieldEdited(dialog);
            }
            break;
    }
}

}  // namespace

int EDITRULE(HINSTANCE instance, HWND parent, char kind, DWORD prodId) {
    SRCTYPE = kind;
    SRCID = prodId;
    RUNDIALOG(instance, parent, "DETAIL_R", RULEDLGPROC, 0);
    return 0;
}

BOOL RULEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ISBROWSERREQUEST(msg)) {
        return PFREC != nullptr && lParam != 0
                   ? ANSWERBROWSER(*PFREC, kBrowseKey, msg, VlbItemOf(lParam))
                   : FALSE;
    }
    switch (msg) {
        case WM_INITDIALOG:
            return InitDialog(hDlg);
        case WM_COMMAND:
            Command(hDlg, static_cast<int>(wParam), HIWORD(lParam));
            return TRUE;
        case VLBN_DBLCLK:
            SendMessage(hDlg, WM_COMMAND, IDC_RULE_ADD, 0);
            return TRUE;
        case WM_CLOSE:
            ReleaseDialog();
            EndDialog(hDlg, 0);
            return TRUE;
        case WM_DESTROY:
            ReleaseDialog();
            return FALSE;
        default:
            return FALSE;
    }
}
