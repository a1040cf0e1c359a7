// Settings of the NetBIOS engine, read from the environment:
//   CORVANE_NB_ADDRESS       IPv4 address of the interface the node uses
//                            (default: the first interface that is up and not loopback,
//                            else 127.0.0.1)
//   CORVANE_NB_BROADCAST     broadcast address of that network (default: the
//                            interface's own, else the address with host part 255)
//   CORVANE_NB_NAME_PORT     name service, UDP (default 137)
//   CORVANE_NB_DGRAM_PORT    datagram service, UDP (default 138)
//   CORVANE_NB_SESSION_PORT  session service, TCP (default 139)
//   CORVANE_NB_SCOPE         NetBIOS scope, dot-separated labels (default none)
//   CORVANE_NB_ABSENT        1: no NetBIOS is present (the interrupt vector is null)
//   CORVANE_NB_RESIDENT      path of the Unix socket of a resident engine (nbresident)
//                            that the program uses instead of an engine of its own
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace nbt {

struct Config {
    std::uint32_t address = 0;    // host order
    std::uint32_t broadcast = 0;  // host order
    std::uint16_t name_port = 137;
    std::uint16_t dgram_port = 138;
    std::uint16_t session_port = 139;
    std::string scope;
    // The pace of registrations, releases and queries, sent three times
    // (BCAST_REQ_RETRY_TIMEOUT); not a setting of the environment.
    std::chrono::milliseconds bcast_interval{250};
};

// Reads the settings; false with a message in ERROR when one is unusable.
bool ConfigFromEnvironment(Config& out, std::string& error);

// Dotted text of a host-order address.
std::string AddressText(std::uint32_t address);

}  // namespace nbt
