// The import as the console starts it: the chooser, the progress dialog and
// the driver's own message loop around the driver.
#pragma once

#include "platform/windows.h"
#include "suite/export/export.h"

constexpr WORD SELECTION_BUFFER = 2048;

// The instance whose resources hold "CancelDlg" (the module's own).
extern HINSTANCE HIMPORTINSTANCE;

// The common "open file" dialog for workstation data files; 0 when the
// user chose files (the selection is in `selection`), 1 otherwise.
WORD ChooseImportFiles(HWND owner, LPSTR selection, WORD size);

// Everything after the chooser: the selection lower-cased and split into
// directory and names, the connection opened, the files imported with the
// progress dialog, the connection closed.
void ImportSelection(HWND owner, EXPORT& exporter, LPSTR selection);

// Creates the progress dialog and imports every file of the list. Always 0.
WORD ImportFiles(HWND owner, EXPORT& exporter, const char* directory, char* list);
