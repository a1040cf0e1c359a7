// MAINTPROD and MAINTVEND: the console opens the product or vendor list
// with them, handing over its window and its store connection.

#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/maint_dialog.h"

INVMAINT_EXPORT INT16 MAINTPROD(HWND hwndParent, HANDLE commHandle) {
    return static_cast<INT16>(RUNMODALDIALOG(hwndParent, commHandle, "MAINT", MAINTDLGPROC_PR, 0));
}

INVMAINT_EXPORT INT16 MAINTVEND(HWND hwndParent, HANDLE commHandle) {
    return static_cast<INT16>(RUNMODALDIALOG(hwndParent, commHandle, "MAINT", MAINTDLGPROC_V, 1));
}
