// GETDATESTRING and PARSEDATESTRING: DOS packed dates as "YYYY-MM-DD".
#include <cstdio>

#include "suite/utils/raw_value.h"
#include "suite/utils/utils.h"

namespace {

// The packed year is a 7-bit offset, 0 to 127, so the years run from 1980 to 2107.
constexpr std::uint32_t kFirstYear = 1980;
constexpr std::uint32_t kLastYear = kFirstYear + 127;

bool isLeap(std::uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The range check comes first because month - 1 indexes kDays, and a month of 0 would wrap around
// to a huge index.
bool isValidDate(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
    static constexpr std::uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1) {
        return false;
    }
    std::uint32_t last = kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    return day <= last;
}

struct Date {
    std::uint32_t year, month, day;
};

// Splits a 4-byte value into a date; false when it is not a valid one.
bool decodeDate(std::uint32_t value, Date& d) {
    // A packed date fills 16 bits, so the upper half of the value must be zero.
    if (value > 0xFFFF) {
        return false;
    }
    // Day is bits 0 to 4, month bits 5 to 8, year bits 9 to 15: 0x1689 gives 11, 4 and 9, which is
    // 1991-04-09.
    d = {kFirstYear + (value >> 9), (value >> 5) & 0x0F, value & 0x1F};
    return isValidDate(d.year, d.month, d.day);
}

// Needs a date that isValidDate accepts: fields out of range would spill into their neighbours.
std::uint32_t encodeDate(const Date& d) {
    return ((d.year - kFirstYear) << 9) | (d.month << 5) | d.day;
}

bool scanDate(utils::TextScanner& scan, std::uint32_t& value) {
    Date d{};
    if (!scan.decimal(4, 4, d.year) || !scan.literal('-') || !scan.decimal(1, 2, d.month) ||
        !scan.literal('-') || !scan.decimal(1, 2, d.day)) {
        return false;
    }
    if (!isValidDate(d.year, d.month, d.day)) {
        return false;
    }
    value = encodeDate(d);
    return true;
}

// Writes the text of a valid date; false for a value that is not one.
bool showDate(std::uint32_t value, char* text) {
    Date d{};
    if (!decodeDate(value, d)) {
        return false;
    }
    std::snprintf(text, UTILS_TEXT_SIZE, "%04u-%02u-%02u", static_cast<unsigned>(d.year),
                  static_cast<unsigned>(d.month), static_cast<unsigned>(d.day));
    return true;
}

}  // namespace

extern "C" WORD GETDATESTRING(const void* lpDate, LPSTR lpBuffer) {
    utils::showValue(lpDate, lpBuffer, showDate);
    return 0;
}

// The "#" form bypasses scanDate, so "#FFFFFFFF" is accepted and an invalid value shown by
// GETDATESTRING reads back unchanged.
extern "C" WORD PARSEDATESTRING(void* lpDate, LPCSTR lpText) {
    return utils::parseValue(lpDate, lpText, scanDate) == 0 ? UTILS_OK : UTILS_INVALID;
}
