/*
 * Turns an attribute byte into a text of four places and back, both ways through one table, so a
 * letter and its bit cannot drift apart.
 */
#include "inventory/dialogs/attribute_text.h"

#include <cctype>

#include "inventory/store/records.h"

namespace {

struct ATTRLETTER {
    BYTE BIT;
    char LETTER;
};

// In the order the text shows them.
constexpr ATTRLETTER ATTRLETTERS[] = {
    {ATTR_ARCHIVE, 'A'},
    {ATTR_READONLY, 'R'},
    {ATTR_HIDDEN, 'H'},
    {ATTR_SYSTEM, 'S'},
};

}  // namespace

// Needs room for five characters; archive with hidden gives "A-H-".
WORD GETATTRSTRING(const BYTE* attribute, LPSTR output) {
    int n = 0;
    for (const ATTRLETTER& a : ATTRLETTERS) {
        output[n++] = (*attribute & a.BIT) != 0 ? a.LETTER : '-';
    }
    output[n] = '\0';
    return 0;
}

// Order, case and repeats do not matter, and empty text gives 0. An unknown letter returns 1 at
// once, leaving the bits found before it in *attribute.
WORD PARSEATTRSTRING(BYTE* attribute, LPCSTR text) {
    *attribute = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '-') {
            continue;
        }
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        const ATTRLETTER* found = nullptr;
        for (const ATTRLETTER& a : ATTRLETTERS) {
            if (a.LETTER == upper) {
                found = &a;
            }
        }
        if (found == nullptr) {
            return 1;
        }
        *attribute |= found->BIT;
    }
    return 0;
}
