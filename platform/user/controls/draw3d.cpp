/*
 * Paints plain rectangles, lines, bevelled edges and dotted outlines onto a device context,
 * keeping no state between calls. Lines are rectangles one pixel thick and edges are built from
 * lines, so both end in FillSolid, which makes and deletes its own brush. The focus dots go pixel
 * by pixel instead.
 */
#include "platform/user/controls/draw3d.h"

namespace controls {

void FillSolid(HDC hdc, const RECT& rc, COLORREF color) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void HLine(HDC hdc, int x, int y, int len, COLORREF color) {
    RECT rc{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + len),
            static_cast<INT16>(y + 1)};
    FillSolid(hdc, rc, color);
}

void VLine(HDC hdc, int x, int y, int len, COLORREF color) {
    RECT rc{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + 1),
            static_cast<INT16>(y + len)};
    FillSolid(hdc, rc, color);
}

void FrameSolid(HDC hdc, const RECT& rc, COLORREF color) {
    Edge3d(hdc, rc, color, color, 1);
}

void Edge3d(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight, int width) {
    int w = rc.right - rc.left;
    int h = rc.bottom - rc.top;
    // Each pass draws a ring one pixel further in, and the loop stops when no ring fits: a
    // rectangle 3 pixels wide and 10 high with width 5 gets two rings, 3 and 1 pixels wide.
    for (int i = 0; i < width && w - 2 * i > 0 && h - 2 * i > 0; ++i) {
        int x = rc.left + i, y = rc.top + i;
        int cw = w - 2 * i, ch = h - 2 * i;
        HLine(hdc, x, y, cw, topLeft);
        VLine(hdc, x, y, ch, topLeft);
        // Drawn second, so the top right and bottom left corner pixels take the bottomRight
        // colour.
        HLine(hdc, x, y + ch - 1, cw, bottomRight);
        VLine(hdc, x + cw - 1, y, ch, bottomRight);
    }
}

void FocusDots(HDC hdc, const RECT& rc, COLORREF color) {
    for (int x = rc.left; x < rc.right; x += 2) {
        SetPixel(hdc, x, rc.top, color);
        SetPixel(hdc, x, rc.bottom - 1, color);
    }
    for (int y = rc.top; y < rc.bottom; y += 2) {
        SetPixel(hdc, rc.left, y, color);
        SetPixel(hdc, rc.right - 1, y, color);
    }
}

RECT Inflated(const RECT& rc, int dx, int dy) {
    return RECT{static_cast<INT16>(rc.left - dx), static_cast<INT16>(rc.top - dy),
                static_cast<INT16>(rc.right + dx), static_cast<INT16>(rc.bottom + dy)};
}

}  // namespace controls
