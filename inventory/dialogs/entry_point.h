// The pattern every exported entry point of invmaint follows: remember the
// caller's communication handle, run one dialog modally from the library's
// templates, and hand back the dialog's result (-1 when it could not be
// created).
#pragma once

#include "inventory/dialogs/module_state.h"
#include "platform/windows.h"

inline int RUNMODALDIALOG(HWND hwndParent, HANDLE commHandle, LPCSTR templateName,
                          DLGPROC dialogProc, LPARAM dialogParam) {
    USMGTCOMMHANDLE = commHandle;
    DLGPROC procInstance = MakeProcInstance(dialogProc, HMODINSTANCE);
    int result = DialogBoxParam(HMODINSTANCE, templateName, hwndParent, procInstance, dialogParam);
    FreeProcInstance(procInstance);
    return static_cast<INT16>(result);
}
