/*
 * Builds what a test needs before it can start a node or issue a command: blank-padded names, port
 * numbers, loopback settings and zeroed NCBs. The Ports from one FreePorts call go to NodeConfig
 * for each node of a test, so the nodes share port numbers and differ only in address.
 */
#include "platform/netbios/tests/nodes.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/farptr.h"

namespace nbtest {

nbt::NbName Name(const char* text) {
    nbt::NbName n;
    n.fill(' ');
    std::memcpy(n.data(), text, std::min<std::size_t>(std::strlen(text), 16));
    return n;
}

namespace {

std::uint16_t FreePort(int type) {
    int fd = socket(AF_INET, type, 0);
    // Port 0 lets the kernel choose; getsockname then reads back its choice.
    sockaddr_in sa = Endpoint(INADDR_LOOPBACK, 0);
    socklen_t len = sizeof sa;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        std::perror("no free port on loopback");
        std::abort();
    }
    // Closed before the number is handed out, so that the node can bind the port itself.
    close(fd);
    return ntohs(sa.sin_port);
}

}  // namespace

Ports FreePorts() {
    Ports p;
    p.name = FreePort(SOCK_DGRAM);
    // The first socket is already closed, so the kernel may pick its number again. TCP ports are a
    // separate space, so the session port needs no such check.
    do {
        p.dgram = FreePort(SOCK_DGRAM);
    } while (p.dgram == p.name);
    p.session = FreePort(SOCK_STREAM);
    return p;
}

nbt::Config NodeConfig(std::uint32_t address, const Ports& ports) {
    nbt::Config c;
    c.address = address;
    c.broadcast = 0x7FFFFFFF;
    c.name_port = ports.name;
    c.dgram_port = ports.dgram;
    c.session_port = ports.session;
    return c;
}

ncb Block(BYTE command, const nbt::NbName* name, const nbt::NbName* callname, void* buffer,
          WORD length) {
    ncb b;
    std::memset(&b, 0, sizeof b);
    b.ncb_command = command;
    if (name != nullptr) {
        std::memcpy(b.ncb_name, name->data(), 16);
    }
    if (callname != nullptr) {
        std::memcpy(b.ncb_callname, callname->data(), 16);
    }
    b.ncb_buffer = MakeFarPointer(buffer);
    b.ncb_length = length;
    return b;
}

}  // namespace nbtest
