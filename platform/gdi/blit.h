// The blit engine shared by BitBlt, StretchBlt and the DIB functions.
#pragma once

#include "platform/gdi/gdi_objects.h"

namespace gdi {

struct BlitSource {
    const Surface* surface = nullptr;
    bool mono = false;
    // Colour sources onto monochrome: exactKey turns `key` white and every
    // other colour black (a DC's background colour); otherwise the nearest
    // of black and white is taken (device-independent bitmaps).
    bool exactKey = false;
    uint32_t key = 0;
};

BlitSource SourceOfDC(DCObj& dc);

// A negative destination size mirrors: it becomes a positive size with the
// mirroring moved onto the source span, as StretchBlt does it.
inline void FoldMirror(int& dest, int& size, int& src, int& srcSize) {
    if (size < 0) {
        dest += size;
        size = -size;
        src += srcSize;
        srcSize = -srcSize;
    }
}

// d: destination in surface coordinates. (sx, sy, sw, sh): the source span in
// source surface coordinates; a negative sw or sh mirrors. False when the
// operation needs a source and there is none.
bool Blit(DCObj& dest, const RECT& d, const BlitSource* src, int sx, int sy, int sw, int sh,
          DWORD rop);

}  // namespace gdi
