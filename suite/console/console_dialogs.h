// The console's own dialogs, each modal over the main window.
#pragma once

#include <string>

#include "platform/windows.h"

struct RecordChoice {
    int kind = 0;  // 0 product, 1 vendor, 2 file
    DWORD id = 0;
};

// "Open a Record": a kind and an identifier. False when cancelled.
bool AskForRecord(HWND owner, RecordChoice& choice);
// The file list; answers the file chosen to open, 0 when closed.
DWORD BrowseFiles(HWND owner);
// The product list; answers the product chosen, 0 when closed.
DWORD ChooseProduct(HWND owner);
// The products recognised on a workstation; each opens its product page.
void ShowWorkstationSoftware(HWND owner, DWORD workstationId);
// Who has what, by product or by workstation.
void ShowReport(HWND owner);
