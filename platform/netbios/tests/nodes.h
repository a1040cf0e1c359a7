// What the engine's tests and benchmarks both need to set up nodes on
// loopback: names, free ports, node settings and cleared NCBs.
#pragma once

#include <cstdint>

#include "platform/netbios/engine.h"
#include "platform/netbios/sockets.h"

namespace nbtest {

// A 16-byte name: TEXT padded with blanks, cut to 16 bytes.
nbt::NbName Name(const char* text);

struct Ports {
    std::uint16_t name = 0;
    std::uint16_t dgram = 0;
    std::uint16_t session = 0;
};
// Three ports that are free on loopback now, the two UDP ones distinct.
Ports FreePorts();
// A node at ADDRESS on PORTS, broadcasting to 127.255.255.255.
nbt::Config NodeConfig(std::uint32_t address, const Ports& ports);

// The socket address of ADDRESS:PORT (both in host order), for raw peers.
using nbt::Endpoint;

// A cleared NCB for COMMAND with its names and buffer.
ncb Block(BYTE command, const nbt::NbName* name = nullptr, const nbt::NbName* callname = nullptr,
          void* buffer = nullptr, WORD length = 0);

}  // namespace nbtest
