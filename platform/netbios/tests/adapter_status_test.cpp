/*
 * Sends a status header and 60 names through BuildNodeStatusRdata and back through
 * ParseNodeStatusRdata, then gives the same data to FillAdapterStatus with buffers too small for
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/netbios/adapter_status.h"

namespace {

TEST(AdapterStatus, NodeStatusRoundTripAndBufferLimits) {
    _astatbuf h{};
    const BYTE mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(h.adapter_address, mac, 6);
    // Four different bytes expose a wrong byte order, and 70000 exposes a cut to 16 bits.
    h.xmit_success = 0x01020304;
    h.recv_success = 70000;
    h.max_sess_pkt_size = 0xFFFF;
    std::vector<nbt::NameEntry> names(60);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i].name.fill(static_cast<BYTE>('A' + i % 26));
        names[i].number = static_cast<BYTE>(i + 2);
        names[i].flags = i % 2 ? 0x84 : 0x04;
    }
    std::vector<BYTE> rdata = nbt::BuildNodeStatusRdata(h, names);
    EXPECT_EQ(rdata.size(), 1 + 60 * 18 + nbt::kNodeStatistics);
    _astatbuf back{};
    std::vector<nbt::NameEntry> got;
    ASSERT_TRUE(nbt::ParseNodeStatusRdata(rdata, back, got));
    EXPECT_EQ(std::memcmp(back.adapter_address, mac, 6), 0);
    EXPECT_EQ(back.xmit_success, 0x01020304u);
    EXPECT_EQ(back.recv_success, 70000u);
    ASSERT_EQ(got.size(), 60u);
    EXPECT_EQ(got[1].flags, 0x84);
    // Leaves 1063 bytes, while the count in front still announces 60 names.
    rdata.resize(1 + 59 * 18);  // name table cut short
    EXPECT_FALSE(nbt::ParseNodeStatusRdata(rdata, back, got));

    // 1024 bytes hold the header and 53 entries; name_count says what is there.
    BYTE buf[1024 + 8];
    std::memset(buf, 0xEE, sizeof buf);
    BYTE rc = 0;
    WORD n = nbt::FillAdapterStatus(buf, 1024, h, names, rc);
    EXPECT_EQ(rc, NRC_INCOMP);
    // After the 60-byte header 964 bytes remain: 53 entries of 18 take 954, and the last 10 stay
    // unused.
    EXPECT_EQ(n, 60 + 53 * 18);
    EXPECT_EQ(buf[58] | (buf[59] << 8), 53);
    EXPECT_EQ(buf[n], 0xEE);  // nothing beyond
    std::memset(buf, 0xEE, sizeof buf);
    // Shorter than the header itself, which is then cut at 20 bytes.
    n = nbt::FillAdapterStatus(buf, 20, h, names, rc);
    EXPECT_EQ(n, 20);
    EXPECT_EQ(buf[20], 0xEE);
}

}  // namespace
