// What the dialogs of the weekly work share about their list boxes.
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"

// `data` must have at least as many entries as `lines`, because both are read by the same index.
// Redrawing is off while the rows are replaced, which spares a repaint for each one.
void FillListBox(HWND list, const std::vector<std::string>& lines, const std::vector<DWORD>& data) {
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i].c_str()));
        // The value is attached at the position LB_ADDSTRING answers, so it stays with its line
        // even if the list box sorts.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data[i]));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

DWORD SelectedData(HWND list) {
    // A list of several selections answers the first of them.
    INT16 first = -1;
    // In a single-selection list LB_GETSELCOUNT answers an error, below zero, and LB_GETCURSEL
    // gives the row instead.
    auto at = SendMessage(list, LB_GETSELCOUNT, 0, 0) > 0 &&
                      SendMessage(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1
                  ? first
                  : SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) {
        MessageBeep(0);
        return 0;
    }
    return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// The control's identifier comes in wParam and its notification in the high word of lParam. Cancel
// and the list are handled before the table, so a button entry with either identifier would not
// run.
BOOL AnswerListCommand(HWND dlg, WPARAM id, LPARAM lParam, void (*picked)(HWND dlg),
                       std::initializer_list<ListButton> buttons) {
    if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    if (id == IDC_WORKLIST) {
        if (HIWORD(lParam) == LBN_DBLCLK) {
            picked(dlg);
        }
        return TRUE;
    }
    for (const ListButton& button : buttons) {
        if (button.id == id) {
            button.run(dlg);
            return TRUE;
        }
    }
    return FALSE;
}
