// The four-letter text of a file attribute byte ("ARHS", "A---", "----"):
// archive, read-only, hidden and system, each its letter when set and "-"
// when clear. Other bits (a directory's 0x10, say) are not shown.
#pragma once

#include "platform/base/win16types.h"

// Characters GETATTRSTRING writes, terminator included.
constexpr int ATTRTEXT_SIZE = 5;

// Writes the text of *attribute and a terminator to output (at least
// ATTRTEXT_SIZE bytes). Returns 0.
WORD GETATTRSTRING(const BYTE* attribute, LPSTR output);

// Reads an attribute text into *attribute. Letters A, R, H, S in either case
// set their bit, "-" sets nothing; order and repetition are free. Returns 0,
// or 1 at the first other character (a blank too), *attribute then holding
// the bits of the letters before it.
WORD PARSEATTRSTRING(BYTE* attribute, LPCSTR text);
