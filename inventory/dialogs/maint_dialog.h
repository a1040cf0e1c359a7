// The maintenance list ("MAINT") of all products or all vendors, in title or
// name order, with buttons to add a record, edit or delete the selected one
// and open the link dialogs for it. MAINTPROD and MAINTVEND open it.
#pragma once

#include "platform/windows.h"

BOOL MAINTDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL MAINTDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
