// Building and parsing the three services' packets, and refusing bad ones.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/netbios/packets.h"
#include "platform/netbios/tests/nodes.h"

namespace {

using nbtest::Name;

// The additional record names its owner by a pointer to the question's name, so finding the full
// name there shows that the parser followed the pointer.
TEST(NsPackets, RegistrationRoundTripsThroughItsCompressionPointer) {
    std::vector<BYTE> p = nbt::BuildNameRequest(nbt::kOpRegistration, 0x1234, Name("Corvane"), "",
                                                true, 0xC6120001, true);
    nbt::NsPacket pk;
    ASSERT_TRUE(nbt::ParseNsPacket(p.data(), p.size(), pk));
    EXPECT_EQ(pk.trn_id, 0x1234);
    EXPECT_FALSE(pk.response);
    EXPECT_EQ(pk.opcode, nbt::kOpRegistration);
    EXPECT_EQ(pk.nm_flags, nbt::kNmRD | nbt::kNmB);
    ASSERT_EQ(pk.questions.size(), 1u);
    ASSERT_EQ(pk.additional.size(), 1u);
    EXPECT_EQ(pk.additional[0].name.name, Name("Corvane"));
    // Two bytes of flags, then the four-byte address. The flags must equal the group bit exactly,
    // so any other bit set there fails the test too.
    ASSERT_EQ(pk.additional[0].rdata.size(), 6u);
    EXPECT_EQ(nbt::Get16(pk.additional[0].rdata.data()), nbt::kNbGroup);
    EXPECT_EQ(nbt::Get32(pk.additional[0].rdata.data() + 2), 0xC6120001u);
    // Every truncation of a good packet is refused.
    for (std::size_t len = 0; len < p.size(); ++len) {
        // The loop stops one byte short of the full size, the one length that has to parse.
        EXPECT_FALSE(nbt::ParseNsPacket(p.data(), len, pk)) << len;
    }
}

TEST(DgmPackets, RoundTripAndLengthChecks) {
    const BYTE data[] = {'h', 'i', 0};
    std::vector<BYTE> p = nbt::BuildDatagram(nbt::kDirectUnique, 7, 0x7F000001, 138, Name("From"),
                                             Name("To"), "", data, sizeof data);
    nbt::DgmPacket d;
    ASSERT_TRUE(nbt::ParseDgmPacket(p.data(), p.size(), d));
    EXPECT_EQ(d.source.name, Name("From"));
    EXPECT_EQ(d.destination.name, Name("To"));
    // The zero at the end of the data counts: the payload is measured by length and not as a
    // string.
    ASSERT_EQ(d.data_len, 3u);
    EXPECT_EQ(std::memcmp(d.data, data, 3), 0);
    std::vector<BYTE> longer = p;
    longer[11] += 1;  // DGM_LENGTH beyond the packet
    EXPECT_FALSE(nbt::ParseDgmPacket(longer.data(), longer.size(), d));
    std::vector<BYTE> error = p;
    // Only the type byte changes, so the refusal comes from the type and not from the layout.
    error[0] = nbt::kDgmError;
    EXPECT_FALSE(nbt::ParseDgmPacket(error.data(), error.size(), d));
}

TEST(SsPackets, HeaderTypesAndLengths) {
    struct Case {
        BYTE bytes[4];
        bool ok;
        std::size_t length;
    };
    // Byte 0 is the type, the lowest bit of byte 1 is bit 16 of the length, and bytes 2 and 3 hold
    // the rest, high byte first: 01 FF FF gives 0x10000 + 0xFFFF = 0x1FFFF. The last two rows each
    // break one thing: a type just past keep-alive (0x85), and a flag bit other than the
    // extension.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x0C}, true, 12},
        {{0x00, 0x01, 0xFF, 0xFF}, true, 0x1FFFF},  // the length extension bit
        {{0x85, 0x00, 0x00, 0x00}, true, 0},
        {{0x86, 0x00, 0x00, 0x00}, false, 0},
        {{0x00, 0x02, 0x00, 0x00}, false, 0},
    };
    for (const Case& c : cases) {
        nbt::SsHeader h;
        EXPECT_EQ(nbt::ParseSsHeader(c.bytes, 4, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(h.length, c.length);
        }
    }
    std::vector<BYTE> req = nbt::BuildSessionRequest(Name("Called"), Name("Calling"), "x.y");
    nbt::WireName called;
    nbt::WireName calling;
    // The parser takes what follows the four-byte header. Both names carry the scope, and the last
    // call below is one byte short, which cuts into the end of the calling name.
    ASSERT_TRUE(nbt::ParseSessionRequest(req.data() + 4, req.size() - 4, called, calling));
    EXPECT_EQ(calling.name, Name("Calling"));
    EXPECT_EQ(called.scope, "x.y");
    EXPECT_FALSE(nbt::ParseSessionRequest(req.data() + 4, req.size() - 5, called, calling));
}

}  // namespace
