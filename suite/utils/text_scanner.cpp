/*
 * Reads decimal and hexadecimal numbers with limits on their digits. The shared position and the
 * caller's value change only after the whole number is accepted, so a refusal leaves both as they
 * were. Digits are tested in order and NUL is none, so reading stops at the terminator.
 */
#include "suite/utils/text_scanner.h"

namespace utils {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

bool TextScanner::decimal(int minDigits, int maxDigits, std::uint32_t& value) {
    std::uint32_t v = 0;
    int n = 0;
    while (n < maxDigits && p_[n] >= '0' && p_[n] <= '9') {
        v = v * 10 + static_cast<std::uint32_t>(p_[n] - '0');
        ++n;
    }
    // A further digit would make the number longer than the form allows.
    if (n < minDigits || (p_[n] >= '0' && p_[n] <= '9')) {
        return false;
    }
    p_ += n;
    value = v;
    return true;
}

bool TextScanner::hex(int digits, std::uint32_t& value) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hexDigit(p_[i]);
        if (d < 0) {
            return false;
        }
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    // With eight digits asked for, a ninth refuses them all.
    if (hexDigit(p_[digits]) >= 0) {
        return false;
    }
    p_ += digits;
    value = v;
    return true;
}

}  // namespace utils
