// IMPORT ("IMPORT.DLL"): brings workstation data files (".KVD") into the
// inventory store.
//
// A program loads the module and calls its one export with one of its
// windows:
//   HINSTANCE lib = LoadLibrary("IMPORT.DLL");
//   auto run = reinterpret_cast<IMPORTPROC>(GetProcAddress(lib, "IMPORT"));
//   EXPORTSETSTORE(connectionText);   // the store the program has open
//   run(hwnd);
// IMPORT lets the user choose files, imports them with a progress dialog
// that can cancel, and tells MGMTLINK after each file; it returns when all
// are done. The window is disabled while the progress dialog is up.
#pragma once

#include "platform/windows.h"

#define IMPORT_API extern "C" __attribute__((visibility("default")))

using IMPORTPROC = void (*)(HWND owner);

IMPORT_API void IMPORT(HWND owner);
