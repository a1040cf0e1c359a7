// "Who Has What": every product with the number of workstations that have
// it, or every workstation with its number of products; the selected row's
// workstations or products beside it.
#include <cstdio>
#include <vector>

#include "suite/console/console_dialogs.h"
#include "suite/console/console_dialogs.rc.h"
#include "suite/console/console_store.h"
#include "suite/console/holdings.h"
#include "suite/console/report.h"
#include "suite/console/store_census.h"

namespace {

// One line of the left list with what the right list shows for it, kept in memory so that moving
// the selection does not read the store again.
struct Row {
    std::string line;                  // "title\tN"
    std::vector<std::string> members;  // its workstations or products
};

// Filled by ReadRows in walk order and indexed by list position in ShowMembers, so the list box
// must hold the same rows in the same order; a sorted list would show the wrong members.
std::vector<Row> g_rows;  // of the dialog that is open (it is modal)

// In dialog units, as LB_SETTABSTOPS takes them; it lines up the counts after the tab in
// Row::line.
const WORD kRowTabs[] = {116};

// Replaces g_rows and answers the walk's status. Rows that arrived before a failure stay, so the
// dialog can show the incomplete list. A product "Draw" on three workstations gives the line
// "Draw", a tab and "3".
WORD ReadRows(bool byProduct) {
    g_rows.clear();
    auto line = [](const std::string& name, size_t n) { return name + "\t" + std::to_string(n); };
    if (byProduct) {
        return WalkProductHolders(SessionComm(), [&](const ProductHolders& p) {
            g_rows.push_back({line(p.title, p.workstations.size()), p.workstations});
        });
    }
    return WalkWorkstationHoldings(SessionComm(), [&](const WorkstationHoldings& w) {
        Row row{line(w.name, w.products.size()), {}};
        for (const auto& product : w.products) {
            row.members.push_back(product.title);
        }
        g_rows.push_back(std::move(row));
    });
}

void ShowMembers(HWND dlg) {
    HWND members = GetDlgItem(dlg, IDC_RPTMEMBERS);
    SendMessage(members, LB_RESETCONTENT, 0, 0);
    auto at = SendDlgItemMessage(dlg, IDC_RPTROWS, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers a negative value when nothing is selected, as in an empty list. The
    // members list has been cleared by then and stays empty.
    if (at < 0 || static_cast<size_t>(at) >= g_rows.size()) {
        return;
    }
    for (const std::string& m : g_rows[static_cast<size_t>(at)].members) {
        SendMessage(members, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.c_str()));
    }
}

// Reads the store anew on each call, so choosing either radio button also refreshes the figures.
// The lists are refilled only after the walk, from g_rows.
void Fill(HWND dlg, bool byProduct) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    WORD status = ReadRows(byProduct);
    SetCursor(previous);
    HWND rows = GetDlgItem(dlg, IDC_RPTROWS);
    SendMessage(rows, LB_RESETCONTENT, 0, 0);
    for (const Row& row : g_rows) {
        SendMessage(rows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.line.c_str()));
    }
    std::string title = byProduct ? "Workstations that have it:" : "Its products:";
    // On a failure the message also takes the place of the members' heading, so the dialog still
    // says the list is incomplete after the box is closed.
    if (!EndsScanNormally(status)) {
        title = IncompleteReportText(SessionComm(), status);
        MessageBox(dlg, title.c_str(), "Who Has What", MB_OK | MB_ICONEXCLAMATION);
    }
    SetDlgItemText(dlg, IDC_RPTMEMBERTITLE, title.c_str());
    SendMessage(rows, LB_SETCURSEL, 0, 0);
    // Setting the selection by message sends no LBN_SELCHANGE, so the members of the first row
    // have to be filled in by hand.
    ShowMembers(dlg);
}

BOOL CALLBACK ReportProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessage(dlg, IDC_RPTROWS, LB_SETTABSTOPS, 1,
                               reinterpret_cast<LPARAM>(kRowTabs));
            // Marks the product button to match the Fill(dlg, true) that follows; the two have to
            // change together.
            CheckRadioButton(dlg, IDC_RPTBYPRODUCT, IDC_RPTBYWKST, IDC_RPTBYPRODUCT);
            Fill(dlg, true);
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDC_RPTBYPRODUCT:
                case IDC_RPTBYWKST:
                    Fill(dlg, wParam == IDC_RPTBYPRODUCT);
                    return TRUE;
                case IDC_RPTROWS:
                    // In this 16-bit message layout wParam is the control's identifier alone and
                    // the notification code is the high word of lParam.
                    if (HIWORD(lParam) == LBN_SELCHANGE) {
                        ShowMembers(dlg);
                    }
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dlg, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

void ShowReport(HWND owner) {
    DialogBox(GetProgramInstance(), "REPORT", owner, ReportProc);
    // DialogBox returns only once the dialog is closed, so nothing reads the rows any more and
    // their memory can go.
    g_rows.clear();
}
