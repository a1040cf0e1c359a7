// The 4-byte values as unsigned 32-bit little-endian numbers, and the "#"
// form that shows a value which is not a valid date or time.
#pragma once

#include <cstdint>

#include "suite/utils/text_scanner.h"

namespace utils {

std::uint32_t loadValue(const void* bytes);
void storeValue(void* bytes, std::uint32_t value);

// Writes "#" and eight upper-case hexadecimal digits (10 bytes with the
// terminator) into text.
void formatRaw(std::uint32_t value, char* text);

// Reads a value text: "#" and exactly eight hexadecimal digits, or else the
// form that scanForm reads (which also checks the value it builds). Blanks
// may stand before and after; nothing else may follow.
template <typename ScanForm>
bool scanValueText(const char* text, ScanForm scanForm, std::uint32_t& value) {
    TextScanner scan(text);
    scan.skipBlanks();
    std::uint32_t v = 0;
    bool ok = scan.literal('#') ? scan.hex(8, v) : scanForm(scan, v);
    if (!ok || !scan.atEndAfterBlanks()) {
        return false;
    }
    value = v;
    return true;
}

}  // namespace utils
