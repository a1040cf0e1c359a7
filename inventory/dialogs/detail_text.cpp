/*
 * Plain parsing of typed text, without state or dialog calls; results go out through reference
 * parameters.
 */
#include "inventory/dialogs/detail_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "inventory/store/fieldtext.h"

bool SplitFileName(LPCSTR text, char (&name)[9], char (&ext)[4]) {
    const char* dot = std::strchr(text, '.');
    std::string_view base = dot != nullptr ? std::string_view(text, dot - text) : text;
    std::string_view extension = dot != nullptr ? dot + 1 : "";
    // The sizes count the terminator, so 8 and 3 characters pass. "A.TAR.GZ" fails: its extension
    // is "TAR.GZ", 6 characters.
    if (base.size() >= sizeof name || extension.size() >= sizeof ext) {
        return false;
    }
    SETFIELDTEXT(name, base);
    SETFIELDTEXT(ext, extension);
    return true;
}

bool ScanUnsigned(LPCSTR text, DWORD& value) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    // The sign is applied only at the end: "-1" gives 4294967295.
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    unsigned long long number = 0;
    // Stopping once past 32 bits keeps the 64-bit number from overflowing on long digit strings.
    for (; std::isdigit(static_cast<unsigned char>(*p)) && number <= 0xFFFFFFFFULL; ++p) {
        number = number * 10 + static_cast<unsigned>(*p - '0');
    }
    if (number > 0xFFFFFFFFULL) {
        value = 0xFFFFFFFFUL;
        return true;
    }
    // As in the C library, a minus sign negates in the unsigned type.
    value = static_cast<DWORD>(negative ? 0x100000000ULL - number : number);
    return true;
}
