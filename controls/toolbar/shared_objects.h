// The drawing objects every toolbar of the module shares: the four button
// colours of the current scheme, the dither brush, the glyph and mask memory
// contexts and the mask bitmap. The brush and the contexts are counted
// shares: the first toolbar makes them, the last one to go deletes them.
#pragma once

#include "platform/base/win16types.h"

namespace tbctl {

extern COLORREF rgbFace;     // button face (system colour 15)
extern COLORREF rgbShadow;   // button shadow (16)
extern COLORREF rgbHilight;  // button highlight (20)
extern COLORREF rgbFrame;    // window frame (6)

extern HBRUSH hbrDither;  // face and highlight checkerboard, 0 when none
extern int iDitherCount;
extern HDC hdcGlyphs;       // one glyph strip at a time is selected into it
extern HDC hdcMono;         // holds hbmMono
extern HBITMAP hbmMono;     // 26 x 28 monochrome glyph mask
extern HBITMAP hbmDefault;  // what hdcMono held before hbmMono
extern int iInitCount;
extern int nSelectedBM;  // bitmap entry selected into hdcGlyphs, -1 none or unknown

// How many colour refreshes found new colours; each toolbar compares it
// with the one its cached strips were made after.
extern WORD wColourChanges;

constexpr int kMaskWidth = 26;
constexpr int kMaskHeight = 28;

// Takes a share of the contexts and the mask: 1, or 0 (no share taken).
BOOL INITGLOBALOBJECTS();
void FREEGLOBALOBJECTS();
// rebuild 0: takes a share, making the brush if needed; rebuild 1: remakes
// an existing brush in the current colours (the old one stays on failure).
BOOL CREATEDITHERBRUSH(int rebuild);
// Releases a share: 1 when the brush was deleted with it.
BOOL FREEDITHERBRUSH();
HBITMAP CREATEDITHERBITMAP();
// Reads the four colours; true when they differ from the last refresh,
// in which case the dither brush is remade and wColourChanges counted.
bool RefreshColours();
// Fills the rectangle with a colour, without a brush.
void PATB(HDC hdc, int x, int y, int width, int height, COLORREF color);

}  // namespace tbctl
