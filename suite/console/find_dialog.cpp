// "Find in the Inventory": the workstations, products, vendors and files
// whose names hold the text typed. Open (Enter in the list, or a double
// click) shows what is picked: a workstation's files, or the product's,
// vendor's or file's page.
#include <string>
#include <utility>
#include <vector>

#include "suite/console/console_commands.h"
#include "suite/console/console_dialogs.h"
#include "suite/console/console_store.h"
#include "suite/console/inventory_find.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/store_census.h"

namespace {

constexpr WORD kTabs[] = {52};  // the name after the kind

// The item data of the list's lines are indexes into result.found, so the list has to be refilled
// whenever the result is replaced.
struct State {
    FindResult result;
};
State* g_state = nullptr;  // of the dialog that is open (it is modal)

// The failure is tested first because a search broken off may still hold matches, or none, and
// must not pass for a complete answer. With the default limit, a 501st match gives "More than 500
// names hold it".
std::string Summary(const FindResult& r) {
    if (r.status != KV_OK) {
        return "The store failed, so this list is incomplete: " +
               StoreFailureText(SessionComm(), r.status);
    }
    if (r.more) {
        return "More than " + std::to_string(r.found.size()) +
               " names hold it; the first are shown: type more of the name";
    }
    if (r.found.empty()) {
        return "No name holds it";
    }
    return std::to_string(r.found.size()) + (r.found.size() == 1 ? " name holds" : " names hold") +
           " it";
}

void FindNow(HWND dlg) {
    char text[64] = "";
    GetDlgItemText(dlg, IDC_FINDTEXT, text, sizeof text);
    // Empty text leaves the previous result and its list as they were.
    if (text[0] == '\0') {
        MessageBeep(0);
        SetFocus(GetDlgItem(dlg, IDC_FINDTEXT));
        return;
    }
    g_state->result = FindInInventory(SessionComm(), text);
    std::vector<std::string> lines;
    std::vector<DWORD> data;
    for (size_t i = 0; i < g_state->result.found.size(); ++i) {
        const Found& f = g_state->result.found[i];
        lines.push_back(std::string(FoundKindText(f.kind)) + "\t" + f.name);
        data.push_back(static_cast<DWORD>(i));
    }
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    FillListBox(list, lines, data);
    // FillListBox selects nothing, so the first line is picked here; with the focus moved to the
    // list below, a second Enter opens it.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetDlgItemText(dlg, IDC_WORKSUMMARY, Summary(g_state->result).c_str());
    if (!lines.empty()) {
        SetFocus(list);
    }
}

void OpenPicked(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_WORKLIST);
    // Checked here because SelectedData answers 0 both for no selection and for the first line,
    // whose index is 0.
    if (SendMessage(list, LB_GETCURSEL, 0, 0) < 0) {
        MessageBeep(0);
        return;
    }
    DWORD at = SelectedData(list);
    if (at >= g_state->result.found.size()) {
        return;
    }
    const Found f = g_state->result.found[at];
    switch (f.kind) {
        case FoundKind::Workstation:
            ShowWorkstationFiles(dlg, f.id);
            break;
        case FoundKind::Product:
            OpenRecordPage(dlg, 0, f.id);
            break;
        case FoundKind::Vendor:
            OpenRecordPage(dlg, 1, f.id);
            break;
        case FoundKind::File:
            OpenRecordPage(dlg, 2, f.id);
            break;
    }
}

// Enter finds while the text has the focus, and opens in the list.
void OnEnter(HWND dlg) {
    // The Find button comes here too: a click gives it the focus, so the list no longer has it and
    // a search runs.
    if (GetFocus() == GetDlgItem(dlg, IDC_WORKLIST)) {
        OpenPicked(dlg);
    } else {
        FindNow(dlg);
    }
}

BOOL CALLBACK FindProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessage(dlg, IDC_WORKLIST, LB_SETTABSTOPS, std::size(kTabs),
                               reinterpret_cast<LPARAM>(kTabs));
            SendDlgItemMessage(dlg, IDC_FINDTEXT, EM_LIMITTEXT, 50, 0);
            SetFocus(GetDlgItem(dlg, IDC_FINDTEXT));
            // FALSE because the focus was just set by hand; TRUE would let the dialog manager
            // choose it.
            return FALSE;
        case WM_COMMAND:
            return AnswerListCommand(
                dlg, wParam, lParam, OpenPicked,
                {{IDOK, OnEnter}, {IDC_FINDNOW, OnEnter}, {IDC_OPENITEM, OpenPicked}});
        default:
            return FALSE;
    }
}

}  // namespace

void ShowFind(HWND owner) {
    State state;
    // DialogBox returns only after the dialog has ended, so the local State outlives its use. The
    // outer pointer is put back afterwards, so a Find opened from within another leaves the first
    // with its own result.
    State* outer = std::exchange(g_state, &state);
    DialogBox(GetProgramInstance(), "FINDINVENTORY", owner, FindProc);
    g_state = outer;
}
