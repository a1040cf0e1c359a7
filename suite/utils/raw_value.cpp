/*
 * Moves 4-byte values in and out of memory one byte at a time, lowest first, so neither the
 * machine's byte order nor the pointer's alignment matters, and writes their "#" form.
 */
#include "suite/utils/raw_value.h"

#include <cstdio>

#include "suite/utils/utils.h"

namespace utils {

std::uint32_t loadValue(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Widened before shifting, since b[3] << 24 could overflow an int.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void storeValue(void* bytes, std::uint32_t value) {
    auto* b = static_cast<unsigned char*>(bytes);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void formatRaw(std::uint32_t value, char* text) {
    std::snprintf(text, UTILS_TEXT_SIZE, "#%08X", static_cast<unsigned>(value));
}

}  // namespace utils
