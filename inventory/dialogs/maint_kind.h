// What the product and the vendor list differ in, and the state an open
// list keeps: its two cursors.
#pragma once

#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/store/cursor.h"

template <typename RECORD>
struct MAINTKIND;

template <>
struct MAINTKIND<PROD_RECORD> {
    using CURSOR = PROD_CURSOR;
    static constexpr const char* CAPTION = "Product Maintanance";
    static constexpr const char* LISTLABEL = "Products:";
    static constexpr const char* LINK1TEXT = "Vendors...";
    static constexpr const char* LINK2TEXT = "Files...";  // null: the button is hidden
    static constexpr char LINK1KIND = SRC_PROD2VENDS;
    static constexpr char LINK2KIND = SRC_PROD2FILES;
    static WORD DELETE(DWORD id) { return DEL_PROD(id); }
};

template <>
struct MAINTKIND<VEND_RECORD> {
    using CURSOR = VEND_CURSOR;
    static constexpr const char* CAPTION = "Vendor Maintanance";
    static constexpr const char* LISTLABEL = "Vendors:";
    static constexpr const char* LINK1TEXT = "Products...";
    static constexpr const char* LINK2TEXT = nullptr;
    static constexpr char LINK1KIND = SRC_VEND2PRODS;
    static constexpr char LINK2KIND = SRC_VEND2PRODS;  // never used: the button is hidden
    static WORD DELETE(DWORD id) { return DEL_VEND(id); }
};

// Key numbers of the two cursors: single records by ID, the list in title
// or name order.
constexpr WORD MAINT_RECORDKEY = 0;
constexpr WORD MAINT_LISTKEY = 1;

// The cursors of one open list, kept with its dialog window.
template <typename RECORD>
struct MAINTSTATE {
    using CURSOR = typename MAINTKIND<RECORD>::CURSOR;
    CURSOR RECORDCURSOR{USMGTCOMMHANDLE, MAINT_RECORDKEY};
    CURSOR LISTCURSOR{USMGTCOMMHANDLE, MAINT_LISTKEY};
};

template <typename RECORD>
MAINTSTATE<RECORD>* MAINTSTATEOF(HWND hDlg) {
    return reinterpret_cast<MAINTSTATE<RECORD>*>(GetWindowLongPtr(hDlg, DWL_USER));  // NOLINT
}
