// Selecting a line (the location buttons follow its object), double-clicking
// it (open or close), and opening or closing all lines.
#include "tools/mibview/column_fit.h"
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"

namespace {

// Where an object is stored, from its location bits.
void ShowLocation(HWND hDlg, BYTE location) {
    // Each button depends on its own group of bits, so several can be enabled at once: 0x41
    // enables the figure and the fuse and disables the disc.
    EnableWindow(GetDlgItem(hDlg, IDC_FIGURE), (location & (0x01 | 0x20)) != 0);
    EnableWindow(GetDlgItem(hDlg, IDC_DISC), (location & (0x02 | 0x04 | 0x08 | 0x10)) != 0);
    EnableWindow(GetDlgItem(hDlg, IDC_FUSE), (location & 0x40) != 0);
}

// Gives the dialog the message the list itself would send. SendMessage returns only after the
// handler has run, so two calls are handled in order.
void Notify(HWND hDlg, WORD code) {
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    SendMessage(hDlg, WM_COMMAND, IDC_MIBLIST, MAKELONG(list, code));
}

}  // namespace

// Stores the line in iSelection, which MibDoubleClicked works on, so a selection change has to be
// handled before a double click.
void MibSelectionChanged(HWND hDlg) {
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    LRESULT selected = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) {
        MibFailure(hDlg, "Get Current Selection Failed.");
        return;
    }
    iSelection = static_cast<int>(selected);
    _MibItemData* record = MibItemDataAt(list, iSelection);
    if (record == nullptr) {
        MibFailure(hDlg, "Get Item Data Failed.");
        return;
    }
    WORD length = 0;
    MibGetObjectDescription(record->ucMIB_OID, MIB_EXACT, ObjDesc, sizeof ObjDesc, &length);
    ShowLocation(hDlg, reinterpret_cast<const _MibObjectDescription*>(ObjDesc)->ucMOD_Location);
}

void MibDoubleClicked(HWND hDlg) {
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    _MibItemData* record = MibItemDataAt(list, iSelection);
    if (record == nullptr) {
        MibFailure(hDlg, "Get Item Data Failed.");
        return;
    }
    if (record->cCanExpand == 0) {
        return;
    }
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    FlipMibItem(hDlg, IDC_MIBLIST, iSelection, record);
    // If the dialog is ending after the flip, no lines are added or removed. cDisplayState is read
    // after the flip, so 1 means the line has just been opened.
    if (!MibDialogEnding()) {
        if (record->cDisplayState == 1) {
            int inserted = ExpandMibItem(hDlg, IDC_MIBLIST, iSelection, record);
            FitMibColumns(list, iSelection + 1, inserted);
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(iSelection), 0);
        } else {
            ContractMibItem(hDlg, IDC_MIBLIST, iSelection, record);
        }
    }
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(iSelection), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

// Opening puts new lines after line i and closing takes away lines after it, so going forward by
// index also reaches lines added on the way. The walk ends at the first index without a record.
void FlipAllMibItems(HWND hDlg, bool wantOpen) {
    HWND list = GetDlgItem(hDlg, IDC_MIBLIST);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; !MibDialogEnding(); ++i) {
        _MibItemData* record = MibItemDataAt(list, i);
        if (record == nullptr) {
            break;
        }
        if (record->cCanExpand == 1 && (record->cDisplayState == 0) == wantOpen) {
            // LB_SETCURSEL sends no LBN_SELCHANGE by itself, so it is sent here, before the double
            // click that reads iSelection.
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            Notify(hDlg, LBN_SELCHANGE);
            Notify(hDlg, LBN_DBLCLK);
        }
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
}
