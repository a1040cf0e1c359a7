// Terminal key sequences against the scan codes DOS gives for the same keys.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/terminal_keys.h"

namespace {

KeySequence Decode(const char* text, unsigned char& scan) {
    return DecodeKeySequence(reinterpret_cast<const unsigned char*>(text), std::strlen(text), scan);
}

TEST(TerminalKeys, KnownSequencesGiveTheDosScanCode) {
    struct Case {
        const char* seq;
        unsigned char scan;
    };
    // The modifier parameter is one more than its bit set: in ESC [ 1 ; 5 A, 5 - 1 = 4 means Ctrl,
    // so Up gives 0x8D. ESC O 5 P carries the modifier as its first parameter and gives 0x5E.
    const Case cases[] = {
        {"\x1b[A", 0x48},     {"\x1bOA", 0x48},    {"\x1b[B", 0x50},    {"\x1b[C", 0x4D},
        {"\x1b[D", 0x4B},     {"\x1b[H", 0x47},    {"\x1b[1~", 0x47},   {"\x1bOF", 0x4F},
        {"\x1b[4~", 0x4F},    {"\x1b[5~", 0x49},   {"\x1b[6~", 0x51},   {"\x1b[2~", 0x52},
        {"\x1b[3~", 0x53},    {"\x1bOP", 0x3B},    {"\x1b[11~", 0x3B},  {"\x1b[[A", 0x3B},
        {"\x1b[[E", 0x3F},    {"\x1bOS", 0x3E},    {"\x1b[15~", 0x3F},  {"\x1b[21~", 0x44},
        {"\x1b[23~", 0x85},   {"\x1b[24~", 0x86},  {"\x1b[Z", 0x0F},    {"\x1b[1;5A", 0x8D},
        {"\x1b[1;3B", 0xA0},  {"\x1b[1;2P", 0x54}, {"\x1b[3;5~", 0x93}, {"\x1b[15;3~", 0x6C},
        {"\x1b[24;5~", 0x8A}, {"\x1bO5P", 0x5E},
    };
    for (const Case& c : cases) {
        unsigned char scan = 0;
        // The + 1 keeps the ESC byte out of the failure message, where a terminal would act on it.
        EXPECT_EQ(Decode(c.seq, scan), KeySequence::kKey) << c.seq + 1;
        EXPECT_EQ(scan, c.scan) << c.seq + 1;
    }
}

TEST(TerminalKeys, PrefixesWaitAndOthersAreNoKey) {
    unsigned char scan = 0;
    for (const char* prefix :
         {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1b[["}) {
        EXPECT_EQ(Decode(prefix, scan), KeySequence::kIncomplete) << prefix + 1;
    }
    // ESC [ 99 ~ is well formed but its number is in no table; ESC [ A ~ has a byte after its
    // final one; 0x01 cannot end a sequence.
    for (const char* other : {"\x1bx", "\x1b\x1b", "\x1b[99~", "\x1b[2J", "\x1b[[F", "\x1b[A~",
                              "\x1bO~", "\x1b[1;5\x01"}) {
        EXPECT_EQ(Decode(other, scan), KeySequence::kUnknown) << other + 1;
    }
    // Longer than kMaxKeySequence, so it is refused by length alone, before its parameters are
    // read.
    const char longer[] = "\x1b[1111111111111111111A";
    EXPECT_EQ(Decode(longer, scan), KeySequence::kUnknown);
}

}  // namespace
