// The file list and the product choice: a virtual list box over one record
// set, whose Open button (or a double click) ends the dialog with the
// selected record's identifier. The file list's Who Has It shows the
// workstations that hold the selected file.
#include <memory>
#include <span>
#include <utility>

#include "suite/console/console_dialogs.h"
#include "suite/console/console_dialogs.rc.h"
#include "suite/console/console_store.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/product_list.h"

namespace {

// What the dialog that is open answers its list with (the dialogs are modal).
struct ListOwner {
    virtual ~ListOwner() = default;
    virtual bool Answer(UINT msg, VLBITEM& item) = 0;
    virtual std::span<const unsigned short> Tabs() const = 0;
};

template <typename LIST>
struct ListOf : ListOwner {
    explicit ListOf(HANDLE comm) : list(comm) {}
    bool Answer(UINT msg, VLBITEM& item) override { return list.Answer(msg, item); }
    std::span<const unsigned short> Tabs() const override { return LIST::Tabs(); }
    LIST list;
};

ListOwner* g_owner = nullptr;
DWORD* g_chosen = nullptr;

void EndWithSelection(HWND dlg) {
    VLBITEM item{};
    if (SendDlgItemMessage(dlg, IDC_RECORDS, VLB_GETSELECTION, 0,
                           reinterpret_cast<LPARAM>(&item)) == -1) {
        MessageBeep(0);
        return;
    }
    *g_chosen = item.data;
    EndDialog(dlg, 1);
}

void ShowHoldersOfSelection(HWND dlg) {
    VLBITEM item{};
    if (SendDlgItemMessage(dlg, IDC_RECORDS, VLB_GETSELECTION, 0,
                           reinterpret_cast<LPARAM>(&item)) == -1) {
        MessageBeep(0);
        return;
    }
    ShowFileHolders(dlg, item.data);
}

BOOL CALLBACK RecordListProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            if (g_owner != nullptr && !g_owner->Tabs().empty()) {
                SendDlgItemMessage(dlg, IDC_RECORDS, VLB_SETTABSTOPS, g_owner->Tabs().size(),
                                   reinterpret_cast<LPARAM>(g_owner->Tabs().data()));
            }
            SendDlgItemMessage(dlg, IDC_RECORDS, VLB_RESET, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDC_OPENRECORD || wParam == IDOK) {
                EndWithSelection(dlg);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            if (wParam == IDC_WHOHASIT) {  // the file list: who has the selected file
                ShowHoldersOfSelection(dlg);
                return TRUE;
            }
            return FALSE;
        case VLBN_DBLCLK:
            EndWithSelection(dlg);
            return TRUE;
        default:
            if (msg >= VLBN_GETFIRST && msg <= VLBN_FIND && g_owner != nullptr) {
                return g_owner->Answer(msg, *VlbItemOf(lParam));
            }
            return FALSE;
    }
}

template <typename LIST>
DWORD RunList(HWND owner, const char* templateName) {
    ConsoleStore* store = SessionStore();
    ListOf<LIST> lines(store != nullptr ? store->comm() : 0);
    ListOwner* outer = std::exchange(g_owner, &lines);
    DWORD chosen = 0;
    DWORD* outerChosen = std::exchange(g_chosen, &chosen);
    DialogBox(GetProgramInstance(), templateName, owner, RecordListProc);
    g_owner = outer;
    g_chosen = outerChosen;
    return chosen;
}

}  // namespace

DWORD BrowseFiles(HWND owner) {
    return RunList<FileList>(owner, "FILELIST");
}

DWORD ChooseProduct(HWND owner) {
    return RunList<ProductList>(owner, "CHOOSEPRODUCT");
}
