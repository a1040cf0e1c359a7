#include "platform/bwcc/bwcc_colors.h"

namespace bwcc {

COLORREF FaceColor() {
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH FaceBrush() {
    // The face follows the system button colour; the brush is remade when
    // that colour changes so BWCC windows keep matching the buttons.
    static HBRUSH brush = 0;
    static COLORREF made = 0;
    COLORREF now = FaceColor();
    if (brush == 0 || made != now) {
        if (brush) {
            DeleteObject(brush);
        }
        brush = CreateSolidBrush(now);
        made = now;
    }
    return brush;
}

HBRUSH CtlColor(HDC hdc, WORD type) {
    switch (type) {
        case CTLCOLOR_DLG:
        case CTLCOLOR_STATIC:
        case CTLCOLOR_BTN:
            SetBkColor(hdc, FaceColor());
            SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
            return FaceBrush();
        default:
            return 0;
    }
}

}  // namespace bwcc
