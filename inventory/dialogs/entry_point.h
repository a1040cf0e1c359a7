// The pattern every exported entry point of invmaint follows: remember the
// caller's communication handle, run one dialog modally from the library's
// templates, and hand back the dialog's result (-1 when it could not be
// created).
#pragma once

#include "inventory/dialogs/module_state.h"
#include "platform/windows.h"

// Runs the dialog `templateName` of `instance` modally through a procedure
// instance of `dialogProc`; its result (-1 when it could not be created).
inline int RUNDIALOG(HINSTANCE instance, HWND hwndParent, LPCSTR templateName, DLGPROC dialogProc,
                     LPARAM dialogParam) {
    DLGPROC procInstance = MakeProcInstance(dialogProc, instance);
    int result = DialogBoxParam(instance, templateName, hwndParent, procInstance, dialogParam);
    FreeProcInstance(procInstance);
    return static_cast<INT16>(result);
}

inline int RUNMODALDIALOG(HWND hwndParent, HANDLE commHandle, LPCSTR templateName,
                          DLGPROC dialogProc, LPARAM dialogParam) {
    USMGTCOMMHANDLE = commHandle;
    return RUNDIALOG(HMODINSTANCE, hwndParent, templateName, dialogProc, dialogParam);
}
