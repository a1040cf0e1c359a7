// First-level encoding, scopes and compression pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/netbios/tests/nodes.h"
#include "platform/netbios/wire_name.h"

namespace {

using nbtest::Name;

// Round-trips names between raw bytes and wire form, then feeds the decoder pointers and malformed
// packets. In both tests one position variable is passed to DecodeName and must land just past the
// name. The first test checks encoding, exact byte recovery and case-blind comparison. The second
// checks pointer following, a table of inputs to refuse, and the scope limits.
TEST(WireName, EncodesAsTheRfcExampleAndKeepsCase) {
    std::vector<BYTE> out;
    nbt::EncodeName(Name("FRED"), "NETBIOS.COM", out);
    std::string wire(out.begin(), out.end());
    EXPECT_EQ(wire, std::string("\x20") + "EGFCEFEECACACACACACACACACACACACA" +
                        "\x07NETBIOS\x03"
                        "COM" +
                        std::string(1, '\0'));
    std::size_t pos = 0;
    nbt::WireName back;
    ASSERT_TRUE(nbt::DecodeName(out.data(), out.size(), pos, back, false));
    EXPECT_EQ(pos, out.size());
    EXPECT_EQ(back.scope, "NETBIOS.COM");
    // Raw bytes, lower case and NULs included, come back as they went.
    nbt::NbName odd = Name("Sender test");
    odd[15] = 0;
    odd[3] = 0xFF;
    out.clear();
    nbt::EncodeName(odd, "", out);
    pos = 0;
    ASSERT_TRUE(nbt::DecodeName(out.data(), out.size(), pos, back, false));
    EXPECT_EQ(back.name, odd);
    EXPECT_TRUE(nbt::SameName(Name("SENDER TEST"), Name("sender Test")));
    EXPECT_FALSE(nbt::SameName(Name("SENDER TEST"), Name("SENDER TEST2")));
}

TEST(WireName, FollowsBackwardPointersOnly) {
    // With 12 header bytes in front, the name starts at offset 12 and takes 34 bytes, so second is
    // 46.
    std::vector<BYTE> pkt(12, 0);  // a name-service header
    nbt::EncodeName(Name("A"), "", pkt);
    std::size_t second = pkt.size();
    // The two top bits mark a pointer and the other 14 bits hold the target, so C0 0C points at
    // offset 12.
    pkt.push_back(0xC0);
    pkt.push_back(12);
    std::size_t pos = second;
    nbt::WireName n;
    ASSERT_TRUE(nbt::DecodeName(pkt.data(), pkt.size(), pos, n, true));
    // Decoding resumes after the two pointer bytes, not after the name they lead to.
    EXPECT_EQ(pos, second + 2);
    EXPECT_EQ(n.name, Name("A"));
    pos = second;
    EXPECT_FALSE(nbt::DecodeName(pkt.data(), pkt.size(), pos, n, false));  // not allowed here
    struct Bad {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Each row trips a different check. Both pointer rows sit at offset 0, so targets 0 and 2 are
    // not before them; 'Z' minus 'A' is 25, more than a half-byte holds.
    const Bad bad[] = {
        {"pointer to itself", {0xC0, 0x00}},
        {"forward pointer", {0xC0, 0x02, 0x00}},
        {"short first label", {0x03, 'A', 'B', 'C', 0x00}},
        {"letter beyond P",
         {0x20, 'Z', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
          'A',  'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 0x00}},
        {"truncated", {0x20, 'A', 'A'}},
        {"reserved label type", {0x40, 0x00}},
        {"empty", {0x00}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        pos = 0;
        // Pointers are allowed here so that the pointer rows fail for their target and not because
        // pointers are switched off.
        EXPECT_FALSE(nbt::DecodeName(b.bytes.data(), b.bytes.size(), pos, n, true));
    }
    EXPECT_TRUE(nbt::ValidScope("a.b"));
    EXPECT_FALSE(nbt::ValidScope("a..b"));
    // 64 bytes are within the limit for a whole scope but one over the 63 a single label may have.
    EXPECT_FALSE(nbt::ValidScope(std::string(64, 'x')));
}

}  // namespace
