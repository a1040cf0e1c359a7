// A small left-to-right reader of the texts the parse functions accept.
#pragma once

#include <cstdint>

namespace utils {

class TextScanner {
  public:
    explicit TextScanner(const char* text) : p_(text) {}

    void skipBlanks() {
        while (*p_ == ' ' || *p_ == '\t') {
            ++p_;
        }
    }

    // Takes the character c if it comes next.
    bool literal(char c) {
        if (*p_ != c) {
            return false;
        }
        ++p_;
        return true;
    }

    // Takes a decimal number of minDigits to maxDigits digits (maxDigits <= 9,
    // so the value cannot overflow).
    bool decimal(int minDigits, int maxDigits, std::uint32_t& value);

    // Takes exactly `digits` hexadecimal digits (digits <= 8).
    bool hex(int digits, std::uint32_t& value);

    // True when only blanks are left.
    bool atEndAfterBlanks() {
        skipBlanks();
        return *p_ == '\0';
    }

  private:
    const char* p_;
};

}  // namespace utils
