// Running the dialogs that rename or delete a workstation.
#include <utility>

#include "suite/console/console_store.h"
#include "suite/console/console_window.h"
#include "suite/console/workstation_change_dialog.h"
#include "suite/console/workstation_directory.h"

namespace {

// Points into RunWorkstationChange's frame while its dialog is open, and is null when none is.
WorkstationChange* g_change = nullptr;

}  // namespace

WorkstationChange* CurrentWorkstationChange() {
    return g_change;
}

void TellRefusal(HWND dlg, const char* caption, const std::string& text) {
    MessageBox(dlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

// The name is read before the dialog opens, so the procedure can show it from the start; if that
// fails, a beep is the sole answer.
bool RunWorkstationChange(HWND owner, DWORD workstation, const char* templateName, DLGPROC proc) {
    WorkstationChange change{workstation, "", ""};
    if (WORD s = WorkstationNames(SessionComm()).Of(workstation, change.name); s != KV_OK) {
        MessageBeep(0);
        return false;
    }
    // The former pointer is restored after the dialog, before the main window is refreshed.
    WorkstationChange* outer = std::exchange(g_change, &change);
    bool changed = DialogBox(GetProgramInstance(), templateName, owner, proc) == IDOK;
    g_change = outer;
    if (HWND main = ConsoleMainWindow(); changed && main != 0) {
        RefreshConsole(main);
        // The refresh comes first, then the message on what was done.
        ShowConsoleMessage(main, change.done);
    }
    return changed;
}

// Closing with IDCANCEL makes RunWorkstationChange answer false, so `onOk` should end the dialog
// with IDOK once the change is made.
BOOL AnswerChangeCommand(HWND dlg, WPARAM id, BOOL (*onOk)(HWND dlg)) {
    if (id == IDOK) {
        return onOk(dlg);
    }
    if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
