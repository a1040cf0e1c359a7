// MAINTPROD and MAINTVEND: the console opens the product or vendor list
// with them, handing over its window and its store connection.

#include "inventory/dialogs/entry_point.h"
#include "inventory/dialogs/maint_dialog.h"

INVMAINT_EXPORT int MAINTPROD(HWND hwndParent, HANDLE commHandle) {
    return RUNMODALDIALOG(hwndParent, commHandle, "MAINT", MAINTDLGPROC_PR, 0);
}

INVMAINT_EXPORT int MAINTVEND(HWND hwndParent, HANDLE commHandle) {
    return RUNMODALDIALOG(hwndParent, commHandle, "MAINT", MAINTDLGPROC_V, 1);
}
