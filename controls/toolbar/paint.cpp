/*
 * Paints a toolbar from its button list. TOOLBARPAINT refreshes the colours, puts the first strip
 * into hdcGlyphs and walks the list from left to right, calling DRAWBUTTON for the cells that need
 * it. DRAWBUTTON lays down the blank button and then adds the glyph, either as a copy or as a
 * shape stamped through the monochrome mask in hdcMono. That mask is shared scratch space, filled
 * by CREATEMASK for the button being drawn.
 */
#include "controls/toolbar/paint.h"

#include "controls/toolbar/bitmap_table.h"
#include "controls/toolbar/button_geometry.h"
#include "controls/toolbar/shared_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace tbctl {
namespace {

// Raster operations of the glyph drawing: the brush where the mask is black
// (destination elsewhere), and the brush where the mask is white (the glyph
// elsewhere).
constexpr DWORD kBrushThroughBlack = 0x00B8074A;
constexpr DWORD kBrushThroughWhite = 0x00E20746;

// Indeterminate shows only on an enabled button that is not pressed, and
// then alone.
BYTE EffectiveState(BYTE state) {
    if (!(state & TBSTATE_INDETERMINATE)) {
        return state;
    }
    // State 0x15 (checked, enabled, indeterminate) becomes 0x10, 0x16 (pressed) becomes 0x06 and
    // 0x10 (disabled) becomes 0. The result 0x10 no longer has the enabled bit, which sends
    // DRAWBUTTON to its mask branch.
    if (!(state & TBSTATE_PRESSED) && (state & TBSTATE_ENABLED)) {
        return TBSTATE_INDETERMINATE;
    }
    return static_cast<BYTE>(state & ~TBSTATE_INDETERMINATE);
}

bool Sunken(BYTE s) {
    return (s & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
}

// Paints `color` through the mask (where it is black) at (x, y).
void PaintThroughMask(HDC hdc, int x, int y, int width, int height, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(hdc, brush);
    BitBlt(hdc, x, y, width, height, hdcMono, 0, 0, kBrushThroughBlack);
    SelectObject(hdc, old);
    DeleteObject(brush);
}

}  // namespace

void DRAWBLANKBUTTON(HDC hdc, int x, int y, int W, int H, BYTE s) {
    PATB(hdc, x, y, W, H, rgbFace);
    // The frame lines stop a pixel short of the corners, which keep the face colour and make the
    // button look rounded.
    PATB(hdc, x + 1, y, W - 2, 1, rgbFrame);
    PATB(hdc, x + 1, y + H - 1, W - 2, 1, rgbFrame);
    PATB(hdc, x, y + 1, 1, H - 2, rgbFrame);
    PATB(hdc, x + W - 1, y + 1, 1, H - 2, rgbFrame);
    if (s & TBSTATE_PRESSED) {
        PATB(hdc, x + 1, y + 1, 1, H - 2, rgbShadow);
        PATB(hdc, x + 1, y + 1, W - 2, 1, rgbShadow);
        return;
    }
    PATB(hdc, x + 1, y + 1, 1, H - 3, rgbHilight);
    PATB(hdc, x + 1, y + 1, W - 3, 1, rgbHilight);
    PATB(hdc, x + W - 2, y + 1, 1, H - 2, rgbShadow);
    PATB(hdc, x + 1, y + H - 2, W - 2, 1, rgbShadow);
    PATB(hdc, x + W - 3, y + 2, 1, H - 4, rgbShadow);
    PATB(hdc, x + 2, y + H - 3, W - 4, 1, rgbShadow);
}

void DRAWBUTTON(HDC hdc, int x, int y, int W, int H, TBINSTANCE& inst, const TBBUTTON& button) {
    const BYTE s = EffectiveState(button.bState);
    int w = Sunken(s) ? W : W - 2;
    int h = Sunken(s) ? H : H - 2;
    DRAWBLANKBUTTON(hdc, x, y, W, H, s);

    const int gx = x + 2;
    const int gy = y + 2;
    w -= 3;
    h -= 3;
    if (SELECTBM(hdcGlyphs, inst, button.iGlyph) == 0) {
        return;
    }
    // For a 26 x 28 cell w is 21 raised and 23 sunken, and both give dx 0 (-1 / 2 truncates to 0).
    // Just dy differs, which moves a sunken glyph one pixel down.
    const int dx = (w - TBC_GLYPHWIDTH) / 2;
    const int dy = Sunken(s) ? 2 : 1;
    bool masked = false;
    if (s & TBSTATE_ENABLED) {
        BitBlt(hdc, gx + dx, gy + dy, TBC_GLYPHWIDTH, TBC_GLYPHHEIGHT, hdcGlyphs,
               TBC_GLYPHWIDTH * button.iGlyph, 0, SRCCOPY);
    } else {
        // Disabled or indeterminate: the glyph's shape embossed in highlight
        // and shadow (indeterminate: shadow only).
        CREATEMASK(button, dx, dy, w, h);
        masked = true;
        // Copying a monochrome bitmap to a colour context turns its 0 bits into the text colour
        // and its 1 bits into the background colour, so black and white here keep the mask as it
        // is for the raster operation.
        SetTextColor(hdc, RGB(0, 0, 0));
        SetBkColor(hdc, RGB(255, 255, 255));
        if (s != TBSTATE_INDETERMINATE) {
            PaintThroughMask(hdc, gx + 1, gy + 1, w, h, rgbHilight);
        }
        PaintThroughMask(hdc, gx, gy, w, h, rgbShadow);
        if (s & TBSTATE_CHECKED) {
            // Spreads the mask's black one pixel right and down, over the highlight copy as well;
            // otherwise the dither below, which paints where the mask is white, would cover that
            // highlight.
            BitBlt(hdcMono, 1, 1, w - 1, h - 1, hdcMono, 0, 0, SRCAND);
        }
    }
    if (!(s & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE))) {
        return;
    }
    HGDIOBJ old = hbrDither != 0 ? SelectObject(hdc, hbrDither) : 0;
    if (old == 0) {
        return;
    }
    if (!masked) {
        CREATEMASK(button, dx, dy, w, h);
    }
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkColor(hdc, RGB(255, 255, 255));
    BitBlt(hdc, gx, gy, w, h, hdcMono, 0, 0, kBrushThroughWhite);
    SelectObject(hdc, old);
}

void TOOLBARPAINT(HWND hwnd) {
    InstanceRef inst(hwnd);
    if (inst) {
        GETSYSCOLORS(*inst);
    }
    PAINTSTRUCT ps;
    // BeginPaint runs even without an instance, since it validates the update region; without it
    // WM_PAINT would keep coming.
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    nSelectedBM = -1;
    HGDIOBJ kept = (inst && client.right > 0) ? SELECTBM(hdcGlyphs, *inst, 0) : 0;
    if (kept != 0) {
        const int top = (client.bottom - kButtonHeight) / 2;
        int x = kFirstLeft;
        for (int pos = 0; pos < inst->nButtons; ++pos) {
            const TBBUTTON& b = inst.buttons()[pos];
            if (b.bState & TBSTATE_HIDDEN) {
                continue;
            }
            RECT cell{static_cast<INT16>(x), static_cast<INT16>(top),
                      static_cast<INT16>(x + kButtonWidth),
                      static_cast<INT16>(top + kButtonHeight)};
            if (!(b.bStyle & TBSTYLE_SEP) && RectVisible(hdc, &cell)) {
                DRAWBUTTON(hdc, x, top, kButtonWidth, kButtonHeight, *inst, b);
            }
            x += AdvanceOf(b);
        }
        // Takes the last strip out of the context, since a bitmap that is still selected cannot be
        // deleted.
        SelectObject(hdcGlyphs, kept);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace tbctl
