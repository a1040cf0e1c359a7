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

// GETDATESTRING and GETTIMESTRING: writes the text `show` gives the 4-byte
// value at `bytes` into text, or the "#" form when show answers false (the
// value is not a valid date or time).
template <typename Show>
void showValue(const void* bytes, char* text, Show show) {
    if (bytes == nullptr || text == nullptr) {
        return;
    }
    std::uint32_t value = loadValue(bytes);
    if (!show(value, text)) {
        formatRaw(value, text);
    }
}

// PARSEDATESTRING and PARSETIMESTRING: 0 and the value written to `bytes`
// when the text reads as scanValueText says, 1 and nothing written when not.
template <typename ScanForm>
std::uint16_t parseValue(void* bytes, const char* text, ScanForm scanForm) {
    std::uint32_t value = 0;
    if (bytes == nullptr || text == nullptr || !scanValueText(text, scanForm, value)) {
        return 1;
    }
    storeValue(bytes, value);
    return 0;
}

}  // namespace utils
