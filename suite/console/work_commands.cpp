/*
 * Routes the commands of the inventory work to their dialogs. Unrecognised files and Find need no
 * workstation; the others act on the one selected in the main window's list and are refused
 * without it.
 */
#include "suite/console/work_commands.h"

#include <strings.h>

#include "controls/vbrowse/vbrowse.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_window.h"
#include "suite/console/inventory_work.h"

// An inclusive range test, so a command numbered outside these two ends is not taken as one of
// these.
bool IsWorkCommand(WORD id) {
    return id >= IDM_UNRECOGNISED && id <= IDM_WSDELETE;
}

bool KeyBelongsToFocus(WORD id) {
    char cls[16] = "";
    // GetFocus answers 0 when no window of this thread has the focus. Class names are compared
    // without regard to case, as Windows treats them.
    return id == IDM_WSDELETE && GetFocus() != 0 && GetClassName(GetFocus(), cls, sizeof cls) > 0 &&
           strcasecmp(cls, "EDIT") == 0;
}

DWORD SelectedWorkstation(HWND main) {
    VLBITEM item{};
    if (SendDlgItemMessage(main, IDC_WORKSTATIONS, VLB_GETSELECTION, 0,
                           reinterpret_cast<LPARAM>(&item)) == -1) {
        return 0;
    }
    return item.data;
}

bool RunWorkCommand(HWND main, WORD id) {
    if (id == IDM_UNRECOGNISED || id == IDM_FIND) {
        id == IDM_UNRECOGNISED ? ShowUnrecognisedFiles(main) : ShowFind(main);
        // The console is refreshed whether or not the dialog changed anything, since neither call
        // reports it.
        RefreshConsole(main);
        return true;
    }
    DWORD workstation = SelectedWorkstation(main);
    if (workstation == 0) {
        MessageBeep(0);
        ShowConsoleMessage(main, "Select a workstation in the list first");
        return false;
    }
    switch (id) {
        case IDM_WSFILES:
            ShowWorkstationFiles(main, workstation);  // the selection stays for F2 or Del
            break;
        case IDM_WSRENAME:
            RenameWorkstationAsked(main, workstation);
            break;
        case IDM_WSDELETE:
            DeleteWorkstationAsked(main, workstation);
            break;
        default:
            return false;
    }
    return true;
}
