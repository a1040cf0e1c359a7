// "Select an Object": edits the links of one inventory object -- a
// product's files or vendors, a file's or a vendor's products. "Available:"
// browses every object of the other kind in the store; "Selected:" starts
// with the current links and changes with Add and Delete; OK makes the
// links what "Selected:" lists, Cancel leaves them as they were.
#pragma once

#include "platform/windows.h"

// Runs the dialog modally for the object `id` of source kind `kind`
// (SRC_PROD2FILES ... SRC_VEND2PRODS, selids_state.h) from the template
// "SELECT" of `instance`, owned by `parent`. Always 0: the caller learns
// nothing of how the dialog ended.
int SELECT(HINSTANCE instance, HWND parent, char kind, DWORD id);

// The dialog procedure of "SELECT".
BOOL SELDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
