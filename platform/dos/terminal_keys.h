// The keys of a PC keyboard that a terminal sends as escape sequences
// (cursor keys, Home/End, Page Up/Down, Insert/Delete, function keys, with
// Shift, Ctrl or Alt), as the scan codes by which DOS reports them: getch
// answers 0 and then the scan code.
#pragma once

#include <cstddef>

enum class KeySequence {
    kIncomplete,  // a prefix of a sequence: more bytes may follow
    kKey,         // a whole sequence of a known key; its scan code is set
    kUnknown      // a whole sequence (or no sequence) this keyboard has no key for
};

// Looks at the LEN bytes of SEQ, which start with ESC.
KeySequence DecodeKeySequence(const unsigned char* seq, std::size_t len, unsigned char& scan);

// The longest sequence looked at; anything longer is no key.
constexpr std::size_t kMaxKeySequence = 16;
