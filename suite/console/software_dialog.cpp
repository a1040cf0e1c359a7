// A workstation's software: the products recognised on it (its files that
// are linked to a product), each opening its product page.
#include <cstdio>
#include <utility>

#include "suite/console/console_commands.h"
#include "suite/console/console_dialogs.h"
#include "suite/console/console_dialogs.rc.h"
#include "suite/console/console_store.h"
#include "suite/console/counted.h"
#include "suite/console/holdings.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"

namespace {

DWORD g_workstation = 0;  // of the dialog that is open (it is modal)

void Fill(HWND dlg) {
    WorkstationHoldings holdings;
    WORD status = ReadWorkstationHoldings(SessionComm(), g_workstation, holdings);
    std::string name;
    WorkstationNames(SessionComm()).Of(g_workstation, name);  // a failure shows below
    std::string caption = "Software of " + name;
    SetWindowText(dlg, caption.c_str());
    char summary[200];
    if (status != 0) {
        std::snprintf(summary, sizeof summary, "The store failed: %s",
                      StoreFailureText(SessionComm(), status).c_str());
    } else {
        std::snprintf(
            summary, sizeof summary, "%s, %s", Counted(holdings.files, "file", "files").c_str(),
            Counted(holdings.products.size(), "recognised product", "recognised products").c_str());
    }
    SetDlgItemText(dlg, IDC_SWSUMMARY, summary);
    HWND list = GetDlgItem(dlg, IDC_SWPRODUCTS);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const auto& product : holdings.products) {
        auto at =
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(product.title.c_str()));
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(product.id));
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

// The selected product's page; the list is read again afterwards, since the
// page may have changed the product's links or rules.
void OpenSelected(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_SWPRODUCTS);
    auto at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) {
        MessageBeep(0);
        return;
    }
    auto product =
        static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    OpenProductPage(dlg, product);
    Fill(dlg);
}

BOOL CALLBACK SoftwareProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            Fill(dlg);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDC_OPENRECORD || wParam == IDOK ||
                (wParam == IDC_SWPRODUCTS && HIWORD(lParam) == LBN_DBLCLK)) {
                OpenSelected(dlg);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void ShowWorkstationSoftware(HWND owner, DWORD workstationId) {
    DWORD outer = std::exchange(g_workstation, workstationId);
    DialogBox(GetProgramInstance(), "SOFTWARE", owner, SoftwareProc);
    g_workstation = outer;
}
