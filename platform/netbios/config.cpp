/*
 * Fills a Config from environment variables, with the machine's network interfaces supplying what
 * is not set. The address is settled first, because the interface search and the default broadcast
 * address depend on it; an explicit broadcast address, the ports and the scope follow. Addresses
 * are turned to host order as they are read and back only for text. The first unusable setting
 * ends the work with a message naming its variable, and the Config may then be partly filled.
 */
#include "platform/netbios/config.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <string_view>

#include "platform/netbios/wire_name.h"

namespace nbt {

namespace {

bool ParseAddress(const char* text, std::uint32_t& out) {
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1) {
        return false;
    }
    out = ntohl(a.s_addr);
    return true;
}

bool ParsePort(const char* text, std::uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The end pointer rejects text without digits and trailing characters such as 137x. A number
    // too large for long is clamped by strtol and so fails the range test.
    if (end == text || *end != '\0' || v < 1 || v > 65535) {
        return false;
    }
    out = static_cast<std::uint16_t>(v);
    return true;
}

// Finds the interface that has ADDRESS (or, for 0, the first usable one) and
// its broadcast address.
bool FindInterface(std::uint32_t& address, std::uint32_t& broadcast) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
        // getifaddrs can list an interface without an address, so the null test must come before
        // the family is read.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        std::uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        // An address asked for by the user matches even a loopback interface or one that is down;
        // the flags matter only when the choice is left to the search.
        bool wanted = address != 0 ? a == address
                                   : (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK) &&
                                         (i->ifa_flags & IFF_BROADCAST);
        if (!wanted) {
            continue;
        }
        address = a;
        // The broadcast field is meaningful only with IFF_BROADCAST set. Otherwise BROADCAST stays
        // as it was and ConfigFromEnvironment derives one.
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr != nullptr) {
            broadcast = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
        }
        found = true;
    }
    freeifaddrs(list);
    return found;
}

// An unset or empty variable is a success that leaves the default in PORT.
bool ReadPort(const char* var, std::uint16_t& port, std::string& error) {
    const char* v = std::getenv(var);
    if (v == nullptr || *v == '\0') {
        return true;
    }
    if (ParsePort(v, port)) {
        return true;
    }
    error = std::string(var) + ": not a port number: " + v;
    return false;
}

}  // namespace

std::string AddressText(std::uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool ConfigFromEnvironment(Config& out, std::string& error) {
    out = Config{};
    const char* addr = std::getenv("CORVANE_NB_ADDRESS");
    if (addr != nullptr && *addr != '\0' && !ParseAddress(addr, out.address)) {
        error = std::string("CORVANE_NB_ADDRESS: not an IPv4 address: ") + addr;
        return false;
    }
    // An address that no interface has is kept as given; only a search that had no address to look
    // for falls back to loopback.
    if (!FindInterface(out.address, out.broadcast) && out.address == 0) {
        out.address = 0x7F000001;  // no network: loopback only
    }
    if (out.broadcast == 0) {
        out.broadcast = (out.address >> 24) == 127 ? 0x7FFFFFFF : (out.address | 0xFF);
    }
    const char* bcast = std::getenv("CORVANE_NB_BROADCAST");
    // Read after the default is worked out, so that an explicit value replaces it.
    if (bcast != nullptr && *bcast != '\0' && !ParseAddress(bcast, out.broadcast)) {
        error = std::string("CORVANE_NB_BROADCAST: not an IPv4 address: ") + bcast;
        return false;
    }
    // Evaluation stops at the first bad port, so the message is about that one.
    if (!ReadPort("CORVANE_NB_NAME_PORT", out.name_port, error) ||
        !ReadPort("CORVANE_NB_DGRAM_PORT", out.dgram_port, error) ||
        !ReadPort("CORVANE_NB_SESSION_PORT", out.session_port, error)) {
        return false;
    }
    const char* scope = std::getenv("CORVANE_NB_SCOPE");
    if (scope != nullptr) {
        out.scope = scope;
    }
    if (!ValidScope(out.scope)) {
        error = "CORVANE_NB_SCOPE: labels of 1 to 63 characters, at most 200 in all: " + out.scope;
        return false;
    }
    return true;
}

}  // namespace nbt
