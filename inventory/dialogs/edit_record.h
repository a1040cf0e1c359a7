// The product and vendor edit dialogs ("EDIT_PR", "EDIT_V"): the fields of
// one record held in memory by the caller, changed in place. They never
// touch the store: the caller reads the record before and stores it after.
#pragma once

#include "inventory/store/records.h"
#include "platform/windows.h"

// Runs the edit dialog on `record`, owned by `parent`, from the library's
// own templates (`instance` is not used). 0 when the user confirmed with OK
// and the record holds the edited fields; 1 when the user cancelled or
// closed the dialog (-1 when it could not be created), the record as it was.
int EDITRECORD(HINSTANCE instance, HWND parent, PROD_RECORD& record);
int EDITRECORD(HINSTANCE instance, HWND parent, VEND_RECORD& record);

BOOL EDITDLGPROC_PR(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL EDITDLGPROC_V(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The fixed texts the product dialog's combo boxes offer, in their order.
extern const char* const PRODUCTCATEGORIES[15];
extern const char* const PRODUCTPLATFORMS[5];
