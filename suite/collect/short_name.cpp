/*
 * Makes DOS 8.3 names from long ones. FittingShortName returns a name that is already short
 * enough, in upper case; for others AliasBasis builds a shortened name and extension, and
 * NumberedAlias adds the "~1" kind of tail. ShortNameFromDisk parses a stored short name. Nothing
 * here knows the other names in a folder, so choosing a free number is the caller's part.
 */
#include "suite/collect/short_name.h"

#include <algorithm>
#include <cstring>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A character a short name may hold (after upper-casing): letters, digits,
// the punctuation DOS allows, and bytes of the OEM code page.
bool ShortNameCharacter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // strchr also finds the terminating NUL, so that byte is ruled out first.
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The long name in short-name characters, a character at a time: ASCII
// letters upper case, dots and spaces as they are, anything a short name
// cannot hold as "_" (one for each UTF-8 sequence: no OEM code page is
// assumed).
std::string Converted(const std::string& longName) {
    std::string out;
    for (std::size_t i = 0; i < longName.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(longName[i]);
        if (c == '.' || c == ' ' || ShortNameCharacter(c)) {
            out += UpperAscii(static_cast<char>(c));
            continue;
        }
        // A lead byte takes its continuation bytes along, so "é" (C3 A9) becomes one "_".
        if (c >= 0xC0) {
            while (i + 1 < longName.size() &&
                   (static_cast<unsigned char>(longName[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
        }
        out += '_';
    }
    return out;
}

bool Fits(const std::string& part, std::size_t most) {
    if (part.size() > most) {
        return false;
    }
    for (unsigned char c : part) {
        // Bytes from 0x80 up pass, as a stored name may hold them; FittingShortName has refused
        // them before it calls Split.
        if (!ShortNameCharacter(c) && c < 0x80) {
            return false;
        }
    }
    return true;
}

std::optional<ShortName> Split(const std::string& text) {
    std::size_t dot = text.find('.');
    // The split is at the first dot. A second one ends up in ext and fails Fits, so "A.B.C" gives
    // no short name.
    ShortName s{text.substr(0, dot), dot == std::string::npos ? "" : text.substr(dot + 1)};
    if (s.name.empty() || !Fits(s.name, 8) || !Fits(s.ext, 3)) {
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::string TrimmedLongName(const std::string& longName) {
    std::size_t end = longName.find_last_not_of(". ");
    return end == std::string::npos ? std::string() : longName.substr(0, end + 1);
}

std::string DosIdentity(const std::string& longName) {
    std::string key = TrimmedLongName(longName);
    for (char& c : key) {
        c = UpperAscii(c);
    }
    return key;
}

std::optional<ShortName> FittingShortName(const std::string& longName) {
    std::string trimmed = TrimmedLongName(longName);
    for (unsigned char c : trimmed) {
        if (c != '.' && !ShortNameCharacter(c)) {
            return std::nullopt;
        }
    }
    return Split(DosIdentity(trimmed));
}

std::optional<ShortName> AliasBasis(const std::string& longName) {
    std::string text = Converted(TrimmedLongName(longName));
    // Leading dots go first, so ".profile" becomes the name PROFILE and not an extension. After
    // that the last dot divides: "a.long name.text" gives ALONGNAM and TEX.
    std::size_t first = text.find_first_not_of(". ");
    text = first == std::string::npos ? std::string() : text.substr(first);
    std::size_t lastDot = text.rfind('.');
    ShortName basis;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || (c == '.' && i != lastDot)) {
            continue;
        }
        if (lastDot == std::string::npos || i < lastDot) {
            if (basis.name.size() < 8) {
                basis.name += c;
            }
        } else if (i > lastDot && basis.ext.size() < 3) {
            basis.ext += c;
        }
    }
    if (basis.name.empty()) {
        return std::nullopt;
    }
    return basis;
}

ShortName NumberedAlias(const ShortName& basis, unsigned n) {
    std::string tail;
    for (; n != 0; n /= 10) {
        tail.insert(tail.begin(), static_cast<char>('0' + n % 10));
    }
    tail.insert(tail.begin(), '~');
    // The name gives way to the tail: LONGNAME with 12 becomes LONGN~12. The min keeps the
    // subtraction from wrapping below zero.
    return {basis.name.substr(0, 8 - std::min<std::size_t>(tail.size(), 8)) + tail, basis.ext};
}

std::optional<ShortName> ShortNameFromDisk(const std::string& text) {
    std::string upper;
    for (char c : text) {
        // Spaces are dropped before the lengths are tested, so padding does not count against the
        // 8 and 3.
        if (c != ' ') {
            upper += UpperAscii(c);
        }
    }
    return Split(upper);
}
