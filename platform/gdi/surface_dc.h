// Device contexts on a caller's surface, for the window system: a window DC is
// the screen surface seen through the window's origin and visible region.
#pragma once

#include <vector>

#include "platform/base/win16types.h"
#include "platform/gdi/surface.h"

// origin: where logical (0,0) lies on the surface (before SetWindowOrg).
// clip: the visible region as surface rectangles; nothing outside is drawn.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const std::vector<RECT>& clip);
void SetSurfaceDCClip(HDC dc, POINT origin, const std::vector<RECT>& clip);
void DeleteSurfaceDC(HDC dc);

// The surface a DC draws on (the selected bitmap's store for a memory DC),
// or nullptr for a handle that is not a DC. For pixel checks in tests.
Surface* SurfaceOfDC(HDC dc);
// The pixel store of a bitmap, or nullptr. For pixel checks in tests.
Surface* SurfaceOfBitmap(HBITMAP bitmap);
bool IsMonochromeBitmap(HBITMAP bitmap);

// The screen for CreateDC("DISPLAY") and for the size of screen-compatible
// objects; the display library installs it when it starts.
void SetScreenSurface(Surface* screen);
Surface* GetScreenSurface();

// Called after SetSysColors changed the colour scheme, so the window system
// can tell its windows (WM_SYSCOLORCHANGE) and repaint.
using SysColorChangeHandler = void (*)();
void SetSysColorChangeHandler(SysColorChangeHandler handler);

// Discards every discardable bitmap that no DC holds, as Windows does when
// memory runs short: its pixels go and selecting it fails from then on, so
// code that remakes discarded bitmaps can be tested. Returns how many.
int DiscardBitmaps();

// Number of live GDI objects and DCs (stock objects excluded); tests use it
// to find objects that were never deleted.
int GdiObjectCount();
