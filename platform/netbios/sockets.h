// Small socket helpers of the engine: non-blocking IPv4 sockets bound to the
// node's addresses, and the interface's hardware address.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace nbt {

// The socket address of ADDR:PORT, both given in host order.
sockaddr_in Endpoint(std::uint32_t addr, std::uint16_t port);
// A UDP socket bound to ADDR:PORT (host order), non-blocking, allowed to
// broadcast and to share its port with the node's other socket; -1 on failure.
int BoundUdpSocket(std::uint32_t addr, std::uint16_t port, std::string& error);
// A listening TCP socket on ADDR:PORT, non-blocking; -1 on failure.
int ListeningTcpSocket(std::uint32_t addr, std::uint16_t port, std::string& error);
// Connects to ADDR:PORT from LOCAL within TIMEOUT. Returns the connected,
// non-blocking socket, or -1 with ERR set to the errno that ended the attempt
// (ETIMEDOUT when the time ran out).
int ConnectTcp(std::uint32_t local, std::uint32_t addr, std::uint16_t port,
               std::chrono::milliseconds timeout, int& err);
// Writes all LEN bytes to a non-blocking socket, waiting for room until the
// deadline (none when TIMEOUT is zero). 0, or the errno (ETIMEDOUT) that stopped it.
int WriteAll(int fd, const void* data, std::size_t len, std::chrono::milliseconds timeout);
// Reads exactly LEN bytes within TIMEOUT; 0, or an errno (ECONNRESET for an
// orderly close by the partner before all arrived, ETIMEDOUT).
int ReadExact(int fd, void* data, std::size_t len, std::chrono::milliseconds timeout);
// The hardware address of the interface that has ADDR; false if none.
bool HardwareAddress(std::uint32_t addr, unsigned char out[6]);

}  // namespace nbt
