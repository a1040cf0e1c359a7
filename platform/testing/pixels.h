// Pixel checks on the screen and on memory bitmaps. Colours are COLORREFs
// (RGB(r, g, b)); a point outside the surface reads as kNoPixel.
#pragma once

#include <string>

#include "platform/windows.h"

namespace wintest {

constexpr COLORREF kNoPixel = 0xFFFFFFFF;

COLORREF ScreenPixel(int x, int y);
// A point in a window's client coordinates, read from the screen.
COLORREF WindowPixel(HWND hwnd, int x, int y);
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);

// The smallest rectangle (client coordinates of hwnd, or screen coordinates
// when hwnd is 0) holding every pixel of `color` inside `area`; empty when none.
RECT ExtentOfColor(HWND hwnd, const RECT& area, COLORREF color);
// How many pixels of `color` lie inside `area`.
int CountColor(HWND hwnd, const RECT& area, COLORREF color);

// Writes the screen as a PNG file; the path is relative to the working directory.
bool SaveScreenshot(const std::string& path);

}  // namespace wintest
