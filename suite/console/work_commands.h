// The console's commands of the inventory's weekly work: unrecognised
// files, Find, and the selected workstation's files, new name or deletion.
#pragma once

#include "platform/windows.h"

bool IsWorkCommand(WORD id);
// Runs it from the main window; false (with a beep and the reason in the
// status line) when a workstation must be selected and none is.
bool RunWorkCommand(HWND main, WORD id);
// Whether the key of the command is the focus window's own: Del in an edit
// field (the list's find field) deletes a character there.
bool KeyBelongsToFocus(WORD id);
// The workstation selected in the main window's list, 0 when none is.
DWORD SelectedWorkstation(HWND main);
