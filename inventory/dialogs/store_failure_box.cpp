/*
 * Turns a refused store call's status into one line of text and shows it, fetching the database's
 * own message when there is one.
 */
#include "inventory/dialogs/store_failure_box.h"

#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/module_state.h"
#include "suite/kvcomreq/kvcomreq.h"

std::string STOREFAILURETEXT(LPCSTR what, WORD status) {
    std::string text = std::string(what) + ": " + KVSTATUSTEXT(status);
    char detail[256] = "";
    // A failed fetch or an empty detail adds no parentheses.
    if (status == KV_DBERROR && KVLASTERROR(USMGTCOMMHANDLE, detail, sizeof detail) == KV_OK &&
        detail[0] != '\0') {
        text += " (";
        text += detail;
        text += ")";
    }
    return text;
}

void STOREFAILUREBOX(HWND owner, LPCSTR what, WORD status) {
    InventoryBox(owner, STOREFAILURETEXT(what, status).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
