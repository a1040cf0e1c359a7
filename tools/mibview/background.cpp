// The dialog's grey face with white text, and what the dialog gives back
// when it goes.
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"

namespace {
constexpr COLORREF kGrey = RGB(128, 128, 128);
}

HBRUSH MibBackground(HWND hDlg, HDC hdc, WORD kind) {
    if (kind != CTLCOLOR_DLG) {
        return 0;
    }
    SetBkColor(hdc, kGrey);
    SetTextColor(hdc, RGB(255, 255, 255));
    if (hMibBrush == 0) {
        hMibBrush = CreateSolidBrush(kGrey);
    }
    // A brush's pattern starts at the dialog's corner wherever it is drawn.
    UnrealizeObject(hMibBrush);
    POINT origin = {0, 0};
    ClientToScreen(hDlg, &origin);
    SetBrushOrg(hdc, origin.x, origin.y);
    return hMibBrush;
}

void ReleaseMibDialog(HWND hDlg) {
    FreeAllMibItemData(GetDlgItem(hDlg, IDC_MIBLIST));
    if (hMibBrush) {
        DeleteObject(hMibBrush);
        hMibBrush = 0;
    }
    EndDialog(hDlg, 0);
}
