// "Delete a Workstation": asks, then deletes the workstation with its file
// instances (and, when ticked, its files no other workstation holds) as one
// transaction; a refusal of the store is told in a box with its reason.
#include <cstdio>
#include <string>

#include "suite/console/console_store.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/workstation_change_dialog.h"
#include "suite/console/workstation_changes.h"

namespace {

// Ends the dialog only once the store has accepted the deletion. After a refusal the dialog stays
// open with change->done untouched, so the user can try again or cancel.
BOOL OnDelete(HWND dlg) {
    WorkstationChange* change = CurrentWorkstationChange();
    bool removeFiles = IsDlgButtonChecked(dlg, IDC_WSREMOVEFILES) != 0;
    WorkstationRemoval removed;
    WORD status = DeleteWorkstation(SessionComm(), change->workstation, removeFiles, removed);
    if (status != KV_OK) {
        TellRefusal(dlg, "Delete a Workstation",
                    "Cannot delete " + change->name + ", so nothing was deleted:\n\n" +
                        WorkstationChangeRefusal(SessionComm(), status));
        return TRUE;
    }
    // The fixed words take 41 characters, a name up to 63 and the count up to 10, so 200 bytes
    // suffice; snprintf would cut a longer name rather than overrun.
    char done[200];
    std::snprintf(done, sizeof done, "Workstation %s deleted with %u file instances",
                  change->name.c_str(), removed.instances);
    change->done = done;
    // The count of files is told only when their removal was asked for, as in "Workstation ACCT-01
    // deleted with 12 file instances and 3 files no other held".
    if (removeFiles) {
        change->done += " and " + std::to_string(removed.files) + " files no other held";
    }
    EndDialog(dlg, IDOK);
    return TRUE;
}

BOOL CALLBACK DeleteProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG: {
            const WorkstationChange* change = CurrentWorkstationChange();
            std::string question = "Delete workstation " + change->name +
                                   " and its file instances? Its files stay in the catalogue.";
            SetDlgItemText(dlg, IDC_WSQUESTION, question.c_str());
            // Cancel gets the focus so that a stray Enter does not delete. FALSE must then be
            // returned, since TRUE lets the dialog manager move the focus to its own default.
            SetFocus(GetDlgItem(dlg, IDCANCEL));
            return FALSE;
        }
        case WM_COMMAND:
            return AnswerChangeCommand(dlg, wParam, OnDelete);
        default:
            return FALSE;
    }
}

}  // namespace

bool DeleteWorkstationAsked(HWND owner, DWORD workstationId) {
    return RunWorkstationChange(owner, workstationId, "DELETEWORKSTATION", DeleteProc);
}
