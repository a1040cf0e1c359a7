// libFuzzer target for every parser of packets from the network.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/netbios/adapter_status.h"
#include "platform/netbios/packets.h"

// Runs the name, datagram, session and node-status parsers over the same bytes; their results are
// ignored, so a rejected packet is a normal outcome and only a crash or sanitizer report is a
// finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nbt::NsPacket ns;
    if (nbt::ParseNsPacket(data, size, ns)) {
        for (const auto& a : ns.answers) {
            _astatbuf h{};
            std::vector<nbt::NameEntry> names;
            nbt::ParseNodeStatusRdata(a.rdata, h, names);
        }
    }
    nbt::DgmPacket dgm;
    nbt::ParseDgmPacket(data, size, dgm);
    nbt::SsHeader ss;
    nbt::ParseSsHeader(data, size, ss);
    nbt::WireName called;
    nbt::WireName calling;
    nbt::ParseSessionRequest(data, size, called, calling);
    // Parsing the raw input as record data reaches this parser even when no valid name packet
    // surrounds it.
    std::vector<BYTE> rdata(data, data + size);
    _astatbuf h{};
    std::vector<nbt::NameEntry> names;
    nbt::ParseNodeStatusRdata(rdata, h, names);
    return 0;
}
