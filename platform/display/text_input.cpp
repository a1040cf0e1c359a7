#include "platform/display/text_input.h"

#include <cstdint>

#include "platform/base/code_page_1252.h"

namespace display {
namespace {

// Decodes the sequence at s[i]; answers its code point and moves i past it,
// or answers -1 (and moves one byte) for a malformed or overlong sequence.
int64_t NextCodePoint(const unsigned char* s, size_t& i) {
    unsigned lead = s[i++];
    if (lead < 0x80) {
        return lead;
    }
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF5) {
        return -1;
    }
    uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if ((s[i] & 0xC0) != 0x80) {
            return -1;  // a terminator or a new lead byte: not consumed
        }
        cp = (cp << 6) | (s[i++] & 0x3F);
    }
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    return overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) ? -1 : cp;
}

}  // namespace

std::string AnsiOfUtf8(const char* utf8) {
    std::string ansi;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    for (size_t i = 0; s != nullptr && s[i] != 0;) {
        int64_t cp = NextCodePoint(s, i);
        int code = cp < 0 ? -1 : win16::AnsiOfUnicode(static_cast<uint32_t>(cp));
        if (code > 0) {
            ansi += static_cast<char>(code);
        }
    }
    return ansi;
}

}  // namespace display
