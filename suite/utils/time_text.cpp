// GETTIMESTRING and PARSETIMESTRING: DOS packed times as "HH:MM:SS".
#include <cstdio>

#include "suite/utils/raw_value.h"
#include "suite/utils/utils.h"

namespace {

struct Time {
    std::uint32_t hours, minutes, seconds;
};

// Splits a 4-byte value into a time of day; false when it is not a valid one.
bool decodeTime(std::uint32_t value, Time& t) {
    if (value > 0xFFFF) {
        return false;
    }
    t = {value >> 11, (value >> 5) & 0x3F, (value & 0x1F) * 2};
    return t.hours < 24 && t.minutes < 60 && t.seconds < 60;
}

// DOS keeps seconds in units of two; an odd second is rounded down.
std::uint32_t encodeTime(const Time& t) {
    return (t.hours << 11) | (t.minutes << 5) | (t.seconds / 2);
}

bool scanTime(utils::TextScanner& scan, std::uint32_t& value) {
    Time t{};
    if (!scan.decimal(1, 2, t.hours) || !scan.literal(':') || !scan.decimal(2, 2, t.minutes)) {
        return false;
    }
    if (scan.literal(':') && !scan.decimal(2, 2, t.seconds)) {
        return false;
    }
    if (t.hours > 23 || t.minutes > 59 || t.seconds > 59) {
        return false;
    }
    value = encodeTime(t);
    return true;
}

// Writes the text of a valid time of day; false for a value that is not one.
bool showTime(std::uint32_t value, char* text) {
    Time t{};
    if (!decodeTime(value, t)) {
        return false;
    }
    std::snprintf(text, UTILS_TEXT_SIZE, "%02u:%02u:%02u", static_cast<unsigned>(t.hours),
                  static_cast<unsigned>(t.minutes), static_cast<unsigned>(t.seconds));
    return true;
}

}  // namespace

extern "C" WORD GETTIMESTRING(const void* lpTime, LPSTR lpBuffer, WORD /*wFlags*/) {
    utils::showValue(lpTime, lpBuffer, showTime);
    return 0;
}

extern "C" WORD PARSETIMESTRING(void* lpTime, LPCSTR lpText) {
    return utils::parseValue(lpTime, lpText, scanTime) == 0 ? UTILS_OK : UTILS_INVALID;
}
