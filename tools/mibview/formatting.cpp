// Line texts: identifiers with dots, and the object, field and value parts.
#include "tools/mibview/formatting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Indexed by type - 1, so the order is fixed by the type numbers 1 to 9.
constexpr const char* kTypeWords[] = {"CFG", "ST", "DYN", "SE", "INI", "SYS", "TRP", "PE", "FI"};
// Column widths in average characters; MibTabStops adds them up to place each following stop.
constexpr int piFieldWidths[kTabStopCount] = {1, 1, 6, 3, 3, 24, 2, 5, 4, 3, 3, 3, 3, 3, 3};
constexpr const char* kDepthIndent = "      ";  // six blanks a component

// Appends as much of part as fits and keeps the text terminated. With size 8 and five characters
// present, two more are copied and the last byte takes the NUL. A size of 0 returns early, before
// size - 1 could wrap around.
void Append(char* text, std::size_t size, std::string_view part) {
    std::size_t used = strnlen(text, size);
    if (used >= size) {
        return;  // not a terminated text: leave it alone
    }
    std::size_t n = std::min(part.size(), size - 1 - used);
    std::memcpy(text + used, part.data(), n);
    text[used + n] = '\0';
}

void AppendNumber(char* text, std::size_t size, long value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", value);
    Append(text, size, digits);
}

// Offsets in a descriptor count from its first byte, so the structure is also read as a plain
// buffer of MIB_DESCRIPTION_SIZE bytes.
const BYTE* BufferOf(const void* desc) {
    return static_cast<const BYTE*>(desc);
}

// The text 2 bytes after `offset`, up to its NUL or the end of the buffer.
std::string_view TextAt(const BYTE* buffer, WORD offset) {
    // The sum is formed in a wide type: an offset of 0xFFFF becomes 65537 and fails the range test
    // instead of wrapping round to 1.
    std::size_t at = std::size_t{offset} + 2;
    if (at >= MIB_DESCRIPTION_SIZE) {
        return {};
    }
    const char* text = reinterpret_cast<const char*>(buffer + at);
    return {text, strnlen(text, MIB_DESCRIPTION_SIZE - at)};
}

// A little-endian table entry, or 0 outside the buffer.
DWORD EntryAt(const BYTE* buffer, std::size_t at, std::size_t bytes) {
    if (at + bytes > MIB_DESCRIPTION_SIZE) {
        return 0;
    }
    DWORD value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Builds the number byte by byte, which needs no alignment and works for either byte
        // order: 0x34, 0x12 gives 0x1234.
        value |= DWORD{buffer[at + i]} << (8 * i);
    }
    return value;
}

void AppendIndent(char* text, std::size_t size, const BYTE* fid) {
    for (int i = IdComponents(fid); i > 0; --i) {
        Append(text, size, kDepthIndent);
    }
}

}  // namespace

// Counts components up to the first zero or the full eight bytes, so an id of eight components
// needs no terminator.
int IdComponents(const BYTE* id) {
    int n = 0;
    while (n < 8 && id[n] != 0) {
        ++n;
    }
    return n;
}

// Appends the components with dots between them and a blank at the end, including the zero that
// ends a shorter id: 1, 3, 0 becomes "1.3.0 ". An id that starts with zero appends nothing.
int ObjectId_to_ascii(const BYTE* id, char* text, std::size_t size) {
    BYTE c = id[0];
    // The condition sees the component printed last, not the next one, which is why the ending
    // zero is still written before the loop stops.
    for (int p = 0; p < 8 && c != 0; ++p) {
        c = id[p];
        AppendNumber(text, size, c);
        Append(text, size, p < 7 && c != 0 ? "." : " ");
    }
    return 0;
}

// Appends to what text already holds, so the caller must pass a terminated string. The parts are
// id, type word, length and name.
int format_object_description(const _MibObjectDescription* desc, char* text, std::size_t size) {
    ObjectId_to_ascii(desc->bMOD_OID, text, size);
    Append(text, size, "\t");
    BYTE type = desc->ucMOD_Type;
    // An unknown type leaves its column empty, but the tabs around it are still written, so length
    // and name keep their places.
    if (type >= 1 && type <= 9) {
        Append(text, size, kTypeWords[type - 1]);
    }
    Append(text, size, "\t");
    AppendNumber(text, size, desc->usMOD_Length);
    Append(text, size, "\t");
    Append(text, size, TextAt(BufferOf(desc), desc->usMOD_NameOffset));
    return 0;
}

int format_field(const _MibFieldDescription* desc, char* text, std::size_t size) {
    Append(text, size, "\t");
    ObjectId_to_ascii(desc->bMFD_FID, text, size);
    // Empty segments skip columns: the id stands in column 1, the name in column 4, and offset,
    // length and the looked-up id in columns 6 to 8.
    Append(text, size, "\t\t\t");
    AppendIndent(text, size, desc->bMFD_FID);
    Append(text, size, TextAt(BufferOf(desc), desc->usMFD_NameOffset));
    Append(text, size, "\t\toff = ");
    AppendNumber(text, size, desc->usMFD_FieldOffset);
    Append(text, size, "\tlen = ");
    AppendNumber(text, size, desc->usMFD_Length);
    Append(text, size, "\t");
    // Starts as zeros, which print as nothing if the lookup leaves the id untouched.
    BYTE fid[8] = {};
    WORD length = 0;
    MibFieldIdFromOffset(desc, desc->usMFD_FieldOffset, fid, sizeof fid, &length);
    ObjectId_to_ascii(fid, text, size);
    return 0;
}

// Formats value i of a field, one indent deeper than the field's name. An index at or past the
// number of values gives the "Otherwise" line, so a caller gets it by asking for one more than the
// count.
int format_enumeration(const _MibFieldDescription* desc, char* text, std::size_t size, int i) {
    const BYTE* buffer = BufferOf(desc);
    Append(text, size, "\t\t\t\t");
    AppendIndent(text, size, desc->bMFD_FID);
    Append(text, size, kDepthIndent);
    // The count is taken as a signed 16-bit number; 0xFFFF reads as -1 and leaves only the
    // "Otherwise" line.
    if (i < static_cast<INT16>(LOWORD(desc->ulMFD_NumberOfEnums))) {
        auto nameOffset = static_cast<WORD>(
            EntryAt(buffer, std::size_t{desc->usMFD_EnumOffsetsOffset} + 2 * std::size_t(i), 2));
        // Value entries lie four bytes apart, unlike the two-byte name offsets, and only their low
        // two bytes are read, as signed: FE FF shows as (-2).
        auto value = static_cast<INT16>(
            EntryAt(buffer, std::size_t{desc->usMFD_EnumValuesOffset} + 4 * std::size_t(i), 2));
        Append(text, size, TextAt(buffer, nameOffset));
        Append(text, size, "\t(");
        AppendNumber(text, size, value);
        Append(text, size, ")");
    } else {
        Append(text, size, "Otherwise ");
        Append(text, size, TextAt(buffer, desc->usMFD_EnumMissingOffset));
    }
    return 0;
}

// List box tab stops are measured in quarters of the base width, so the factor 5 instead of 4
// gives each column a quarter more room. With both widths 8, the first stops are 0, 5, 10 and 40;
// the last lies at 80 pixels for 64 pixels of characters.
void MibTabStops(int averageCharWidth, int baseUnitWidth, INT16 (&tabs)[kTabStopCount]) {
    int pixels = 0;
    tabs[0] = 0;
    for (int k = 1; k < kTabStopCount; ++k) {
        pixels += piFieldWidths[k - 1] * averageCharWidth;
        // Converting the running total rather than each width keeps rounding losses from adding
        // up. A base width of zero would divide by zero, so the pixels are then used directly.
        tabs[k] = static_cast<INT16>(baseUnitWidth > 0 ? pixels * 5 / baseUnitWidth : pixels);
    }
}
