// "Rename a Workstation" and "Delete a Workstation": each asks, then makes
// its change as one store transaction. A name that cannot be a
// workstation's, or a change the store refuses, is told in a box with the
// reason; the dialog stays for another try or a Cancel.
#include <cstdio>
#include <string>
#include <utility>

#include "suite/console/console_store.h"
#include "suite/console/console_window.h"
#include "suite/console/inventory_work.h"
#include "suite/console/inventory_work.rc.h"
#include "suite/console/workstation_changes.h"
#include "suite/console/workstation_directory.h"

namespace {

// Run fills in the workstation and its name, the OK handler writes `done`, and Run reads it after
// the dialog has closed.
struct Change {
    DWORD workstation = 0;
    std::string name;  // its name when the dialog opened
    std::string done;  // what was done, for the status line
};
Change* g_change = nullptr;  // of the dialog that is open (it is modal)

void Tell(HWND dlg, const char* caption, const std::string& text) {
    MessageBox(dlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

// Checks the name, then asks the store, and gathers either kind of refusal in `problem` so that
// both end in the same box. TRUE is returned in each case, as the command has been dealt with even
// when the dialog stays open.
BOOL OnRename(HWND dlg) {
    constexpr char kCaption[] = "Rename a Workstation";
    char text[80] = "";
    GetDlgItemText(dlg, IDC_WSNEWNAME, text, sizeof text);
    std::string name = text;
    std::string problem = WorkstationNameProblem(name);
    WORD status = KV_OK;
    // An unchanged name is not sent to the store. The comparison is exact, so changing "lab1" to
    // "LAB1" counts as a rename.
    if (problem.empty() && name != g_change->name) {
        status = RenameWorkstation(SessionComm(), g_change->workstation, name);
        if (status != KV_OK) {
            problem = "Cannot rename " + g_change->name + ":\n\n" +
                      WorkstationChangeRefusal(SessionComm(), status, name);
        }
    }
    if (!problem.empty()) {
        Tell(dlg, kCaption, problem);
        HWND field = GetDlgItem(dlg, IDC_WSNEWNAME);
        SetFocus(field);
        // With the range packed in lParam, a start of 0 and an end of -1 select the whole text, so
        // the next thing typed replaces the refused name.
        SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
        return TRUE;
    }
    // An unchanged name leaves `done` empty, and the dialog then ends as if cancelled: Run answers
    // false and the console is not refreshed. A real change ends with IDOK.
    g_change->done =
        name == g_change->name ? "" : "Workstation " + g_change->name + " renamed to " + name;
    EndDialog(dlg, g_change->done.empty() ? IDCANCEL : IDOK);
    return TRUE;
}

// The procedure reads g_change from WM_INITDIALOG on, so it must be started through Run, which
// sets the pointer before DialogBox.
BOOL CALLBACK RenameProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG: {
            std::string question = "Workstation " + g_change->name + " is to be named:";
            SetDlgItemText(dlg, IDC_WSQUESTION, question.c_str());
            // Matches the 63 characters WorkstationNameProblem allows, so a longer name is stopped
            // while it is being typed.
            SendDlgItemMessage(dlg, IDC_WSNEWNAME, EM_LIMITTEXT, 63, 0);
            SetDlgItemText(dlg, IDC_WSNEWNAME, g_change->name.c_str());
            HWND field = GetDlgItem(dlg, IDC_WSNEWNAME);
            SetFocus(field);
            SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
            // The focus was set by hand, and TRUE would let the dialog manager move it.
            return FALSE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                return OnRename(dlg);
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Reads the check box at the moment of OK and passes it on as the choice to remove files that no
// other workstation holds. On failure the dialog stays open and g_change->done is untouched.
BOOL OnDelete(HWND dlg) {
    bool removeFiles = IsDlgButtonChecked(dlg, IDC_WSREMOVEFILES) != 0;
    WorkstationRemoval removed;
    WORD status = DeleteWorkstation(SessionComm(), g_change->workstation, removeFiles, removed);
    if (status != KV_OK) {
        Tell(dlg, "Delete a Workstation",
             "Cannot delete " + g_change->name + ", so nothing was deleted:\n\n" +
                 WorkstationChangeRefusal(SessionComm(), status));
        return TRUE;
    }
    char done[200];
    std::snprintf(done, sizeof done, "Workstation %s deleted with %u file instances",
                  g_change->name.c_str(), removed.instances);
    g_change->done = done;
    // The second count is added when the removal was asked for, even if it is zero. Twelve
    // instances and three files give "Workstation LAB1 deleted with 12 file instances and 3 files
    // no other held".
    if (removeFiles) {
        g_change->done += " and " + std::to_string(removed.files) + " files no other held";
    }
    EndDialog(dlg, IDOK);
    return TRUE;
}

// Unlike the rename dialog there is nothing to check before the store is asked, so OK leads
// straight to the deletion.
BOOL CALLBACK DeleteProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
        case WM_INITDIALOG: {
            std::string question = "Delete workstation " + g_change->name +
                                   " and its file instances? Its files stay in the catalogue.";
            SetDlgItemText(dlg, IDC_WSQUESTION, question.c_str());
            // The focus starts on Cancel, so an Enter pressed without reading the question does
            // not delete the workstation.
            SetFocus(GetDlgItem(dlg, IDCANCEL));
            return FALSE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                return OnDelete(dlg);
            }
            if (wParam == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Both dialogs share this path. The procedure ends with IDOK when the store was changed, and that
// result alone leads to a refresh and a status message; DialogBox's failure value also counts as
// no change.
bool Run(HWND owner, DWORD workstation, const char* templateName, DLGPROC proc) {
    Change change{workstation, "", ""};
    // A workstation whose name cannot be read, for instance because it is gone from the store,
    // gets a beep and no dialog.
    if (WORD s = WorkstationNames(SessionComm()).Of(workstation, change.name); s != KV_OK) {
        MessageBeep(0);
        return false;
    }
    // The Change lives in this frame, which DialogBox keeps alive until the dialog ends. Putting
    // the former pointer back leaves none dangling.
    Change* outer = std::exchange(g_change, &change);
    bool changed = DialogBox(GetProgramInstance(), templateName, owner, proc) == IDOK;
    g_change = outer;
    // The main window may be absent, and then the change still stands and is still reported to the
    // caller.
    if (HWND main = ConsoleMainWindow(); changed && main != 0) {
        RefreshConsole(main);
        ShowConsoleMessage(main, change.done);
    }
    return changed;
}

}  // namespace

bool RenameWorkstationAsked(HWND owner, DWORD workstationId) {
    return Run(owner, workstationId, "RENAMEWORKSTATION", RenameProc);
}

// True means the workstation was deleted, so an identifier the caller still keeps no longer names
// one.
bool DeleteWorkstationAsked(HWND owner, DWORD workstationId) {
    return Run(owner, workstationId, "DELETEWORKSTATION", DeleteProc);
}
