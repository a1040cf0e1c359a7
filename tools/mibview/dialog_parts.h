// The concerns of MIBVIEWDialog, one function each.
#pragma once

#include "platform/windows.h"

// WM_INITDIALOG: the list's font and tab stops, and a line for every object,
// up to kMaxMibLines lines (the program says so before, see MibObjectCount).
BOOL InitMibList(HWND hDlg);

// The number of objects of the MIB in use.
long MibObjectCount();

// LBN_SELCHANGE and LBN_DBLCLK of the list.
void MibSelectionChanged(HWND hDlg);
void MibDoubleClicked(HWND hDlg);

// Buttons 108 (wantOpen false: close every open line) and 109 (open every
// closed line), as if the user double-clicked each such line in turn.
void FlipAllMibItems(HWND hDlg, bool wantOpen);

// WM_CTLCOLOR: the dialog's grey background; 0 for every other kind.
HBRUSH MibBackground(HWND hDlg, HDC hdc, WORD kind);

// WM_DESTROY: every line's record and the brush.
void ReleaseMibDialog(HWND hDlg);
