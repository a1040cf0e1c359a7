// The glyph strips of one toolbar: a growing table of 8-byte entries in the
// library's local memory (count and handle in the instance block). Glyph
// indexes run over the strips in the order they were added; a strip loaded
// from a module is drawn from a copy whose fixed colours are mapped to the
// current system colours, made when first selected and cached.
#pragma once

#include "controls/toolbar/toolbar_instance.h"
#include "platform/base/win16types.h"

namespace tbctl {

#pragma pack(push, 1)
struct TBBITMAP {
    INT16 nGlyphs;      // 22-pixel-wide glyphs in the strip
    HINSTANCE hModule;  // where the strip is loaded from; 0: wID is the caller's bitmap
    WORD wID;           // bitmap resource identifier, or the caller's bitmap handle
    HBITMAP hbmCached;  // the bitmap selected for drawing, 0 when not made yet
};
#pragma pack(pop)
static_assert(sizeof(TBBITMAP) == 8);

// TBC_ADDBITMAP: index of the strip's first glyph, -1 when memory is short.
LRESULT AddBitmap(HWND hwnd, int nGlyphs, HINSTANCE module, WORD id);
// Deletes the cached strips the toolbar made (never a caller's bitmap) and
// frees the table.
void FreeBitmapTable(TBINSTANCE& inst);
// Drops the cached strips made from modules, to be remade in new colours.
void DropMappedStrips(TBINSTANCE& inst);
// The colour refresh at the start of every paint.
void GETSYSCOLORS(TBINSTANCE& inst);
// A copy of a 16-colour strip resource with its fixed colours mapped to the
// system colours; 0 when it cannot be found, read or made.
HBITMAP CREATEMAPPEDBITMAP(HINSTANCE module, WORD id);
// Selects the strip holding `glyph` into `hdc`, with the window origin set
// so that glyph i lies at x = 22 * i: the object it replaced, 1 when the
// strip was selected already, 0 on failure.
HGDIOBJ SELECTBM(HDC hdc, TBINSTANCE& inst, int glyph);
// The mask of the button's glyph in hbmMono (over width x height, glyph at
// x, y): black exactly where the glyph is neither face nor highlight. The
// glyph's strip must be selected into hdcGlyphs.
void CREATEMASK(const TBBUTTON& button, int x, int y, int width, int height);

}  // namespace tbctl
