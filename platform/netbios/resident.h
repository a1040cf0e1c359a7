// The resident engine: as the NetBIOS of a DOS machine stays loaded while
// programs come and go, one engine process (nbresident) can serve the NCBs
// of every program of a node through a Unix socket. Names and sessions then
// outlive the program that made them. With CORVANE_NB_RESIDENT set to the
// socket's path, interrupt 5Ch reaches that engine instead of one of the
// program's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/netbios/netbios.h"

namespace nbt {

class Engine;

// One message on the socket, either way, followed by DATALEN bytes: the
// buffer of a Send or Send Datagram going in, of a receive or status command
// coming back.
struct ResidentFrame {
    std::uint32_t id = 0;      // the request, chosen by the program
    std::uint32_t target = 0;  // Cancel: the id of the request to cancel
    ncb block{};
    std::uint32_t datalen = 0;
};

// Serves ENGINE on the Unix socket PATH until a signal ends the process;
// false with a message when the socket cannot be made.
bool ServeResident(Engine& engine, const std::string& path, std::string& error);

// The interrupt 5Ch service routine of a program that uses the resident
// engine at CORVANE_NB_RESIDENT; 0xFB when it cannot be reached.
void ResidentService(ncb* block);

// True for the commands whose buffer goes to the engine or comes back.
bool CarriesDataIn(BYTE command);
bool CarriesDataOut(BYTE command);

// Blocking whole-frame I/O on the socket: false when the peer has gone (the
// socket closed, reset or shut down) before all LEN bytes went through.
bool ReadAll(int fd, void* data, std::size_t len);
bool SendAll(int fd, const void* data, std::size_t len);

}  // namespace nbt
