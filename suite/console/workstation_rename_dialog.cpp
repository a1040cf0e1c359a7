// "Rename a Workstation": the new name, stored as one transaction. A name
// that cannot be a workstation's, or one the store refuses (another
// workstation has it), is told in a box with the reason; the dialog stays
// for another try or a Cancel.
#include <string>

#include "suite/console/console_store.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/workstation_change_dialog.h"
#include "suite/console/workstation_changes.h"

namespace {

// Collects either kind of refusal, the name check's or the store's, in one string, so that both
// lead to the same box and the same second try.
BOOL OnRename(HWND dlg) {
    WorkstationChange* change = CurrentWorkstationChange();
    constexpr char kCaption[] = "Rename a Workstation";
    // Room for the 63 characters the field lets the user type and the terminator.
    char text[80] = "";
    GetDlgItemText(dlg, IDC_WSNEWNAME, text, sizeof text);
    std::string name = text;
    std::string problem = WorkstationNameProblem(name);
    WORD status = KV_OK;
    // The store is asked only for a usable name that differs from the present one. The comparison
    // is exact, so changing "acct-01" to "ACCT-01" does go to the store.
    if (problem.empty() && name != change->name) {
        status = RenameWorkstation(SessionComm(), change->workstation, name);
        if (status != KV_OK) {
            problem = "Cannot rename " + change->name + ":\n\n" +
                      WorkstationChangeRefusal(SessionComm(), status, name);
        }
    }
    if (!problem.empty()) {
        TellRefusal(dlg, kCaption, problem);
        HWND field = GetDlgItem(dlg, IDC_WSNEWNAME);
        SetFocus(field);
        // Start 0 and end -1 select the whole text, so that typing replaces the refused name.
        SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
        return TRUE;
    }
    // An unchanged name leaves done empty, and the dialog then ends as if cancelled, since nothing
    // was stored.
    change->done =
        name == change->name ? "" : "Workstation " + change->name + " renamed to " + name;
    EndDialog(dlg, change->done.empty() ? IDCANCEL : IDOK);
    return TRUE;
}

BOOL CALLBACK RenameProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG: {
            const WorkstationChange* change = CurrentWorkstationChange();
            std::string question = "Workstation " + change->name + " is to be named:";
            SetDlgItemText(dlg, IDC_WSQUESTION, question.c_str());
            // The limit equals the longest name WorkstationNameProblem accepts. It holds for what
            // the user types, not for text set by the program.
            SendDlgItemMessage(dlg, IDC_WSNEWNAME, EM_LIMITTEXT, 63, 0);
            SetDlgItemText(dlg, IDC_WSNEWNAME, change->name.c_str());
            HWND field = GetDlgItem(dlg, IDC_WSNEWNAME);
            SetFocus(field);
            SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
            // FALSE keeps the focus on the name field, where the old name stands selected.
            return FALSE;
        }
        case WM_COMMAND:
            return AnswerChangeCommand(dlg, wParam, OnRename);
        default:
            return FALSE;
    }
}

}  // namespace

// RenameProc ignores lParam and takes the workstation from CurrentWorkstationChange, so a change
// must be current from WM_INITDIALOG until the dialog ends.
bool RenameWorkstationAsked(HWND owner, DWORD workstationId) {
    return RunWorkstationChange(owner, workstationId, "RENAMEWORKSTATION", RenameProc);
}
