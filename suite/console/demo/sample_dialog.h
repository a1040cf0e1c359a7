// The sample dialog of the platform's controls: an edit field, a combo box, a list box with
// tab stops and a scroll bar on a BWCC dialog, with an Open button that runs
// the common file-open dialog, and the virtual list box of the session's
// products by title (VBROWSE.DLL must be loaded while the dialog is open).
#pragma once

#include "platform/windows.h"

constexpr int IDC_NAME = 101;
constexpr int IDC_ITEMS = 102;
constexpr int IDC_CATEGORY = 103;
constexpr int IDC_LEVEL = 104;
constexpr int IDC_LEVELTEXT = 105;
constexpr int IDC_OPEN = 106;
constexpr int IDC_PRODUCTS = 107;

BOOL CALLBACK SampleDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
