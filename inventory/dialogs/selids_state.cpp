/*
 * Holds the state the dialogs share; the font copy made for a list belongs to this module until it
 * is deleted.
 */
#include "inventory/dialogs/selids_state.h"

#include "inventory/dialogs/detail_boxes.h"

char SRCTYPE = 0;
DWORD SRCID = 0;
FILE_CURSOR* PFREC = nullptr;
PROD_CURSOR* PPREC = nullptr;
VEND_CURSOR* PVREC = nullptr;
char SZTEXT[SZTEXT_SIZE] = "";
HFONT HFONTPARENT = 0;
HFONT HFONTLIST = 0;

void MAKELISTFONT(HWND parent, HWND list) {
    HFONTPARENT = static_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0));
    HFONTLIST = NormalWeightCopy(HFONTPARENT);
    SendMessage(list, WM_SETFONT, HFONTLIST != 0 ? HFONTLIST : HFONTPARENT, 0);
}

void DELETELISTFONT() {
    if (HFONTLIST != 0) {
        DeleteObject(HFONTLIST);
        // Cleared so that a repeated call deletes nothing.
        HFONTLIST = 0;
    }
}
