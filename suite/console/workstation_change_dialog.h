// What the dialogs that rename or delete a workstation share: the
// workstation they change, asking in a modal dialog, and telling the main
// window what was done.
#pragma once

#include <string>

#include "platform/windows.h"

struct WorkstationChange {
    DWORD workstation = 0;
    std::string name;  // its name when the dialog opened
    std::string done;  // what was done, for the status line
};

// The change of the dialog that is open (they are modal).
WorkstationChange* CurrentWorkstationChange();

// Runs the dialog over `owner` for the workstation; when it ends with IDOK
// the console is counted again and its status line says `done`. False when
// nothing was changed (or the workstation cannot be read).
bool RunWorkstationChange(HWND owner, DWORD workstation, const char* templateName, DLGPROC proc);

// A box over the dialog: what cannot be done, and why.
void TellRefusal(HWND dlg, const char* caption, const std::string& text);

// OK runs `onOk` (which ends the dialog when the change is made), Cancel
// ends it; answers whether the command was one of them.
BOOL AnswerChangeCommand(HWND dlg, WPARAM id, BOOL (*onOk)(HWND dlg));
