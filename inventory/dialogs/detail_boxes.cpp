/*
 * Shows the inventory message boxes and makes the normal-weight font for fields.
 */
#include "inventory/dialogs/detail_boxes.h"

int InventoryBox(HWND owner, LPCSTR text, UINT style) {
    return MessageBox(owner, text, INVENTORY_CAPTION, style);
}

void RefuseField(HWND dialog, int fieldId, LPCSTR text) {
    InventoryBox(dialog, text, MB_OK | MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(dialog, fieldId);
    SetFocus(field);
    // Start 0 with end -1 means everything to EM_SETSEL.
    SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
}

HFONT NormalWeightCopy(HFONT font) {
    LOGFONT lf{};
    if (font == 0 || GetObject(font, sizeof lf, &lf) != sizeof lf) {
        return 0;
    }
    lf.lfWeight = FW_NORMAL;
    // The caller owns the new font and has to delete it.
    return CreateFontIndirect(&lf);
}
