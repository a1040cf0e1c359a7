// Raster operations over rows of pixels, with fast paths for the common ones.
#include "platform/gdi/rop.h"

#include <array>
#include <cstring>
#include <utility>

namespace gdi {
namespace {

// One row loop per operation, with the truth table expanded at compile
// time so each becomes a few bitwise instructions per pixel.
template <unsigned I>
inline uint32_t Rop3Of(uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if constexpr (I & 0x01) {
        r |= ~p & ~s & ~d;
    }
    if constexpr (I & 0x02) {
        r |= ~p & ~s & d;
    }
    if constexpr (I & 0x04) {
        r |= ~p & s & ~d;
    }
    if constexpr (I & 0x08) {
        r |= ~p & s & d;
    }
    if constexpr (I & 0x10) {
        r |= p & ~s & ~d;
    }
    if constexpr (I & 0x20) {
        r |= p & ~s & d;
    }
    if constexpr (I & 0x40) {
        r |= p & s & ~d;
    }
    if constexpr (I & 0x80) {
        r |= p & s & d;
    }
    // The complements set the top byte, which a surface pixel keeps at 0.
    return r & 0x00FFFFFF;
}

template <unsigned I>
void RopRowOf(const uint32_t* p, const uint32_t* s, uint32_t* d, int n) {
    // With both rows present the loop needs no null tests per pixel.
    if (p != nullptr && s != nullptr) {
        for (int i = 0; i < n; ++i) {
            d[i] = Rop3Of<I>(p[i], s[i], d[i]);
        }
    } else {
        // A missing row reads as 0, which does not matter to an operation that does not depend on
        // it.
        for (int i = 0; i < n; ++i) {
            d[i] = Rop3Of<I>(p ? p[i] : 0, s ? s[i] : 0, d[i]);
        }
    }
}

using RowFn = void (*)(const uint32_t*, const uint32_t*, uint32_t*, int);

// Expands the sequence in order, so entry i is the row loop for truth table i.
template <unsigned... I>
constexpr std::array<RowFn, sizeof...(I)> MakeTable(std::integer_sequence<unsigned, I...>) {
    return {&RopRowOf<I>...};
}

// With 256 entries every uint8_t index is valid and RopRow needs no range check.
constexpr auto kRows = MakeTable(std::make_integer_sequence<unsigned, 256>{});

}  // namespace

// The cases below use s or p without a null test, so a row the operation depends on must be given.
// The destination row is both input and output.
void RopRow(uint8_t index, const uint32_t* p, const uint32_t* s, uint32_t* d, int n) {
    switch (index) {
        case 0x00:
            for (int i = 0; i < n; ++i) {
                d[i] = 0;
            }
            return;
        case 0xFF:
            for (int i = 0; i < n; ++i) {
                d[i] = 0x00FFFFFF;
            }
            return;
        case 0xCC:  // SRCCOPY
            // memmove allows the source row to overlap the destination, as when a surface is
            // copied onto itself.
            std::memmove(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
            return;
        case 0xF0:  // PATCOPY
            std::memmove(d, p, static_cast<size_t>(n) * sizeof(uint32_t));
            return;
        case 0x55:  // DSTINVERT
            for (int i = 0; i < n; ++i) {
                // The mask clears the top byte that the complement has set.
                d[i] = ~d[i] & 0x00FFFFFF;
            }
            return;
        case 0x88:  // SRCAND
            for (int i = 0; i < n; ++i) {
                d[i] &= s[i];
            }
            return;
        case 0xEE:  // SRCPAINT
            for (int i = 0; i < n; ++i) {
                d[i] |= s[i];
            }
            return;
        case 0x66:  // SRCINVERT
            for (int i = 0; i < n; ++i) {
                d[i] ^= s[i];
            }
            return;
        // 0x5A has bits 1, 3, 4 and 6 set, the combinations where P and D differ, which is an
        // exclusive or.
        case 0x5A:  // PATINVERT
            for (int i = 0; i < n; ++i) {
                d[i] ^= p[i];
            }
            return;
        default:
            break;
    }
    kRows[index](p, s, d, n);
}

}  // namespace gdi
