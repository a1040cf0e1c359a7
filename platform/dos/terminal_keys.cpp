// Sequences of the common terminals (xterm and its kin, the Linux console,
// VT220): CSI (ESC [) with parameters and a final byte, SS3 (ESC O) with a
// final letter, and the Linux console's ESC [ [ A-E for F1-F5. A modifier
// parameter (2 Shift, 3 Alt, 5 Ctrl, ...) picks the scan code DOS gives for
// the key with Alt, else Ctrl, else Shift held.
#include "platform/dos/terminal_keys.h"

#include <cstdint>

namespace {

constexpr unsigned char kEsc = 0x1B;

enum Key : std::uint8_t {
    kNone,
    kUp,
    kDown,
    kRight,
    kLeft,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel,
    kCenter,
    kBackTab,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kKeyCount
};

// Scan codes: plain (also with Shift for the cursor keys), Shift, Ctrl, Alt.
struct Codes {
    unsigned char plain, shift, ctrl, alt;
};
constexpr Codes kCodes[kKeyCount] = {
    {0, 0, 0, 0},
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x4C, 0x4C, 0x8F, 0x4C},  // keypad 5
    {0x0F, 0x0F, 0x0F, 0x0F},  // Shift+Tab
    {0x3B, 0x54, 0x5E, 0x68},
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
};

struct KeyByCode {
    unsigned code;
    Key key;
};

// ESC [ letter and ESC O letter.
constexpr KeyByCode kByFinal[] = {{'A', kUp},   {'B', kDown}, {'C', kRight},  {'D', kLeft},
                                  {'H', kHome}, {'F', kEnd},  {'E', kCenter}, {'Z', kBackTab},
                                  {'P', kF1},   {'Q', kF2},   {'R', kF3},     {'S', kF4}};

// ESC [ number ~
constexpr KeyByCode kByNumber[] = {{1, kHome}, {7, kHome}, {2, kIns},  {3, kDel},  {4, kEnd},
                                   {8, kEnd},  {5, kPgUp}, {6, kPgDn}, {11, kF1},  {12, kF2},
                                   {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},  {18, kF7},
                                   {19, kF8},  {20, kF9},  {21, kF10}, {23, kF11}, {24, kF12}};

template <std::size_t N>
Key Find(const KeyByCode (&table)[N], unsigned code) {
    for (const KeyByCode& k : table) {
        if (k.code == code) {
            return k.key;
        }
    }
    return kNone;
}

KeySequence Found(Key key, unsigned modifier, unsigned char& scan) {
    if (key == kNone) {
        return KeySequence::kUnknown;
    }
    unsigned bits = modifier > 1 ? modifier - 1 : 0;  // 1 Shift, 2 Alt, 4 Ctrl
    const Codes& c = kCodes[key];
    scan = (bits & 2) != 0 ? c.alt : (bits & 4) != 0 ? c.ctrl : (bits & 1) != 0 ? c.shift : c.plain;
    return KeySequence::kKey;
}

}  // namespace

KeySequence DecodeKeySequence(const unsigned char* seq, std::size_t len, unsigned char& scan) {
    if (len == 0 || seq[0] != kEsc || len > kMaxKeySequence) {
        return KeySequence::kUnknown;
    }
    if (len == 1) {
        return KeySequence::kIncomplete;
    }
    if (seq[1] != '[' && seq[1] != 'O') {
        return KeySequence::kUnknown;
    }
    if (len == 2) {
        return KeySequence::kIncomplete;
    }
    if (seq[1] == '[' && seq[2] == '[') {  // Linux console F1-F5: ESC [ [ A-E
        if (len == 3) {
            return KeySequence::kIncomplete;
        }
        if (len > 4 || seq[3] < 'A' || seq[3] > 'E') {
            return KeySequence::kUnknown;
        }
        return Found(static_cast<Key>(kF1 + (seq[3] - 'A')), 1, scan);
    }
    // Parameters (digits separated by ';') up to the final byte.
    unsigned params[2] = {0, 0};
    std::size_t count = 0;
    for (std::size_t i = 2; i < len; ++i) {
        unsigned char b = seq[i];
        if (b >= '0' && b <= '9') {
            if (count < 2 && params[count] < 1000) {
                params[count] = params[count] * 10 + (b - '0');
            }
            continue;
        }
        if (b == ';') {
            ++count;
            continue;
        }
        if (b >= 0x20 && b <= 0x3F) {
            continue;  // other parameter and intermediate bytes
        }
        if (i != len - 1 || b < 0x40 || b > 0x7E) {
            return KeySequence::kUnknown;  // not a final byte, or bytes after it
        }
        unsigned modifier = count >= 1 ? params[1] : (seq[1] == 'O' ? params[0] : 1);
        if (b == '~') {
            return seq[1] == '[' ? Found(Find(kByNumber, params[0]), modifier, scan)
                                 : KeySequence::kUnknown;
        }
        return Found(Find(kByFinal, b), modifier, scan);
    }
    return KeySequence::kIncomplete;
}
