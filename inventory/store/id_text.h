// A record's identifier as the suite shows it to users: "#14", the number
// the console's "Open a Record" takes. A record not stored yet (ID 0) has
// none, so its text is empty.
#pragma once

#include <cstdio>

#include "platform/base/win16types.h"

// "#4294967295" and a terminator: room for every identifier.
constexpr int IDTEXT_SIZE = 12;

inline void IDTEXT(DWORD id, char (&text)[IDTEXT_SIZE]) {
    text[0] = '\0';
    if (id != 0) {
        std::snprintf(text, sizeof text, "#%lu", static_cast<unsigned long>(id));
    }
}
