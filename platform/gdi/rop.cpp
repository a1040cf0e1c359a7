// Raster operations over rows of pixels, with fast paths for the common ones.
#include "platform/gdi/rop.h"

#include <cstring>

namespace gdi {

void RopRow(uint8_t index, const uint32_t* p, const uint32_t* s, uint32_t* d, int n) {
    switch (index) {
        case 0x00:
            for (int i = 0; i < n; ++i)
                d[i] = 0;
            return;
        case 0xFF:
            for (int i = 0; i < n; ++i)
                d[i] = 0x00FFFFFF;
            return;
        case 0xCC:  // SRCCOPY
            std::memmove(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
            return;
        case 0xF0:  // PATCOPY
            std::memmove(d, p, static_cast<size_t>(n) * sizeof(uint32_t));
            return;
        case 0x55:  // DSTINVERT
            for (int i = 0; i < n; ++i)
                d[i] = ~d[i] & 0x00FFFFFF;
            return;
        case 0x88:  // SRCAND
            for (int i = 0; i < n; ++i)
                d[i] &= s[i];
            return;
        case 0xEE:  // SRCPAINT
            for (int i = 0; i < n; ++i)
                d[i] |= s[i];
            return;
        case 0x66:  // SRCINVERT
            for (int i = 0; i < n; ++i)
                d[i] ^= s[i];
            return;
        case 0x5A:  // PATINVERT
            for (int i = 0; i < n; ++i)
                d[i] ^= p[i];
            return;
        default:
            break;
    }
    for (int i = 0; i < n; ++i)
        d[i] = Rop3(index, p ? p[i] : 0, s ? s[i] : 0, d[i]);
}

}  // namespace gdi
