// The import's progress dialog "CancelDlg": the file being read, the
// percentage bar, and Cancel, which sets bImportCancelled.
#pragma once

#include "platform/windows.h"

constexpr int IDC_FILENAME = 4000;
constexpr int IDC_PERCENTBAR = 4001;

// Set to 1 by the dialog's Cancel; cleared by the driver at the start of
// each import and read between blocks.
extern WORD bImportCancelled;

BOOL CancelDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
