// Drawing helpers of the Windows 3.1 look shared by the controls and BWCC:
// solid fills, one-pixel frames and the raised or sunken 3-D edges.
#pragma once

#include "platform/windows.h"

namespace controls {

void FillSolid(HDC hdc, const RECT& rc, COLORREF color);
// A one-pixel frame just inside rc.
void FrameSolid(HDC hdc, const RECT& rc, COLORREF color);
// Top and left edge in one colour, bottom and right edge in another, width
// pixels thick, just inside rc.
void Edge3d(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight, int width = 1);
// A horizontal or vertical one-pixel line from (x0,y0) of length len.
void HLine(HDC hdc, int x, int y, int len, COLORREF color);
void VLine(HDC hdc, int x, int y, int len, COLORREF color);
// The dotted focus rectangle (every other pixel, in the text colour).
void FocusDots(HDC hdc, const RECT& rc, COLORREF color);

RECT Inflated(const RECT& rc, int dx, int dy);

}  // namespace controls
