// Painting a toolbar: every visible button in its state (raised, pressed,
// checked with the dither around its glyph, disabled with an embossed glyph,
// indeterminate).
#pragma once

#include "controls/toolbar/toolbar_instance.h"
#include "platform/base/win16types.h"

namespace tbctl {

void TOOLBARPAINT(HWND hwnd);
// One button cell of width x height at (x, y), in state `state` (the
// effective state: DRAWBUTTON works it out from the button's bits).
void DRAWBLANKBUTTON(HDC hdc, int x, int y, int width, int height, BYTE state);
void DRAWBUTTON(HDC hdc, int x, int y, int width, int height, TBINSTANCE& inst,
                const TBBUTTON& button);

}  // namespace tbctl
