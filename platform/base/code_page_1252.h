// Windows ANSI (code page 1252): the character set of every text the window
// system holds. 0x80-0x9F hold typographic characters (the euro sign, dashes,
// quotes, ...); the rest is Latin-1. A few codes of that band are unused.
#pragma once

#include <cstdint>

namespace win16 {

// The Unicode code point of each ANSI code 0x80-0x9F; an unused code maps to
// itself.
inline constexpr uint16_t kAnsiHighBand[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr uint32_t UnicodeOfAnsi(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? kAnsiHighBand[c - 0x80] : c;
}

// The ANSI code of a code point; -1 when code page 1252 does not hold it
// (the C1 controls U+0080-U+009F included: no key types them).
inline constexpr int AnsiOfUnicode(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kAnsiHighBand[i] == cp && cp > 0xFF) {
            return 0x80 + i;
        }
    }
    return -1;
}

}  // namespace win16
