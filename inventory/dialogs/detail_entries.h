// The detail pages' entry points, exported by name (ordinals 4 to 6 kept as
// documentation), and their dialog procedures.
//
// Each entry point takes the parent window, the communication handle of an
// open store connection and a record identifier (0 for a new record), runs
// its page modally and returns 0 after a normal close, -1 when the dialog
// could not be created.
#pragma once

#include "inventory/dialogs/module_state.h"
#include "platform/windows.h"

INVMAINT_EXPORT INT16 DETAILPROD(HWND hwndParent, HANDLE commHandle, DWORD prodId);  // 4
INVMAINT_EXPORT INT16 DETAILVEND(HWND hwndParent, HANDLE commHandle, DWORD vendId);  // 5
INVMAINT_EXPORT INT16 DETAILFILE(HWND hwndParent, HANDLE commHandle, DWORD fileId);  // 6

// The type of the three, for callers that reach them through GetProcAddress.
using DETAILENTRYPROC = INT16 (*)(HWND hwndParent, HANDLE commHandle, DWORD id);

BOOL DETAILDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DETAILDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DETAILDLGPROC_F(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
