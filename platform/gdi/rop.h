// Ternary raster operations computed from their code: the index byte (bits
// 16-23 of the ROP) is the truth table over pattern, source and destination,
// bit number P*4 + S*2 + D.
#pragma once

#include <cstdint>

namespace gdi {

inline uint8_t RopIndex(uint32_t rop) {
    return static_cast<uint8_t>((rop >> 16) & 0xFF);
}

// Whether the result depends on the source / the pattern / the destination.
inline bool RopUsesSource(uint8_t i) {
    return (((i >> 2) ^ i) & 0x33) != 0;
}
inline bool RopUsesPattern(uint8_t i) {
    return (((i >> 4) ^ i) & 0x0F) != 0;
}
inline bool RopUsesDest(uint8_t i) {
    return (((i >> 1) ^ i) & 0x55) != 0;
}

// The general evaluation, bit-parallel over a 32-bit pixel.
inline uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int m = 0; m < 8; ++m) {
        if ((index >> m) & 1) {
            r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
        }
    }
    return r & 0x00FFFFFF;
}

// Applies the operation to a row; p or s may be null when not used.
void RopRow(uint8_t index, const uint32_t* p, const uint32_t* s, uint32_t* d, int n);

}  // namespace gdi
