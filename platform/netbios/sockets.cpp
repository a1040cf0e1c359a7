/*
 * Creates, connects and drives the node's IPv4 sockets. Addresses and ports travel in host order
 * and turn into network order in Endpoint. The functions share no state: a returned descriptor
 * belongs to the caller, and a failing path closes its own before it returns. Transfers try the
 * system call first and sleep in poll only when the kernel would block, which is how a
 * non-blocking socket gets a time limit. The bind and listen helpers report failure as text, the
 * connecting and transferring ones as an errno.
 */
#include "platform/netbios/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nbt {

sockaddr_in Endpoint(std::uint32_t addr, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(addr);
    sa.sin_port = htons(port);
    return sa;
}

namespace {

// Builds the text before close, which may overwrite errno. The fixed -1 lets a caller report,
// close and leave in one return statement; a negative fd means there is nothing to close.
int Fail(int fd, const std::string& what, std::string& error) {
    error = what + ": " + std::strerror(errno);
    if (fd >= 0) {
        close(fd);
    }
    return -1;
}

std::string Where(std::uint32_t addr, std::uint16_t port) {
    in_addr a{};
    a.s_addr = htonl(addr);
    return std::string(inet_ntoa(a)) + ":" + std::to_string(port);
}

// Milliseconds left until DEADLINE for poll; -1 waits without end.
int Remaining(std::chrono::steady_clock::time_point deadline, bool unbounded) {
    if (unbounded) {
        return -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A deadline already past must become 0, because poll takes a negative time as "wait without
    // end". The cast to milliseconds drops fractions, so 0.4 ms left also counts as 0 and ends the
    // wait.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

int BoundUdpSocket(std::uint32_t addr, std::uint16_t port, std::string& error) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Fail(fd, "udp socket", error);
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Without this option the kernel refuses a send to a broadcast address with EACCES.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in sa = Endpoint(addr, port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        return Fail(fd, "bind udp " + Where(addr, port), error);
    }
    return fd;
}

int ListeningTcpSocket(std::uint32_t addr, std::uint16_t port, std::string& error) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Fail(fd, "tcp socket", error);
    }
    int on = 1;
    // Set before bind, where it takes effect: a restarted node can then listen again while old
    // connections on the port are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = Endpoint(addr, port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        return Fail(fd, "bind tcp " + Where(addr, port), error);
    }
    if (listen(fd, SOMAXCONN) != 0) {
        return Fail(fd, "listen", error);
    }
    return fd;
}

int ConnectTcp(std::uint32_t local, std::uint32_t addr, std::uint16_t port,
               std::chrono::milliseconds timeout, int& err) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    sockaddr_in from = Endpoint(local, 0);  // the session comes from the node's own address
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        err = errno;
        close(fd);
        return -1;
    }
    int on = 1;
    // Turns off Nagle's algorithm, so a small message does not wait for the acknowledgement of the
    // one before it.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in sa = Endpoint(addr, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        return fd;
    }
    // EINPROGRESS is the normal answer of a non-blocking connect; any other errno is final.
    if (errno != EINPROGRESS) {
        err = errno;
        close(fd);
        return -1;
    }
    pollfd p = {fd, POLLOUT, 0};
    int n = poll(&p, 1, static_cast<int>(timeout.count()));
    if (n <= 0) {
        // A poll that runs out of time returns 0 and sets no errno, so the code is supplied here.
        err = n == 0 ? ETIMEDOUT : errno;
        close(fd);
        return -1;
    }
    // A socket turns writable when the connection fails as well as when it succeeds; SO_ERROR
    // tells the two apart.
    int so_error = 0;
    socklen_t len = sizeof so_error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len);
    if (so_error != 0) {
        err = so_error;
        close(fd);
        return -1;
    }
    return fd;
}

// TIMEOUT covers the whole transfer, not each send. If 4 of 10 bytes are taken, p moves on by 4
// and 6 remain. After an error some bytes may already have gone out, and the caller does not learn
// how many.
int WriteAll(int fd, const void* data, std::size_t len, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    bool unbounded = timeout.count() == 0;
    const auto* p = static_cast<const unsigned char*>(data);
    while (len > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE, which
        // by default ends the process.
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        pollfd pf = {fd, POLLOUT, 0};
        int left = Remaining(deadline, unbounded);
        if (left == 0) {
            return ETIMEDOUT;
        }
        // Only 0 means that time ran out; after any other result the loop tries send again, which
        // reports a real error itself.
        if (poll(&pf, 1, left) == 0) {
            return ETIMEDOUT;
        }
    }
    return 0;
}

// Unlike in WriteAll, a zero TIMEOUT does not wait without end: bytes already received are taken,
// and the first recv that would block yields ETIMEDOUT.
int ReadExact(int fd, void* data, std::size_t len, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto* p = static_cast<unsigned char*>(data);
    while (len > 0) {
        ssize_t n = recv(fd, p, len, 0);
        if (n > 0) {
            p += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            return ECONNRESET;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        pollfd pf = {fd, POLLIN, 0};
        int left = Remaining(deadline, false);
        if (left == 0 || poll(&pf, 1, left) == 0) {
            return ETIMEDOUT;
        }
    }
    return 0;
}

bool HardwareAddress(std::uint32_t addr, unsigned char out[6]) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    std::string ifname;
    for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        if (ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr) == addr) {
            ifname = i->ifa_name;
            break;
        }
    }
    freeifaddrs(list);
    // The name is empty when no interface has ADDR. Staying below IFNAMSIZ leaves a zero byte of
    // the cleared request as the terminator.
    if (ifname.empty() || ifname.size() >= IFNAMSIZ) {
        return false;
    }
    // Nothing is sent on this socket; the ioctl just needs a descriptor to go through.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq req{};
    std::memcpy(req.ifr_name, ifname.c_str(), ifname.size());
    bool ok = ioctl(fd, SIOCGIFHWADDR, &req) == 0;
    close(fd);
    if (!ok) {
        return false;
    }
    // OUT is written before the zero check, so an all-zero address returns false with OUT
    // overwritten, while earlier failures leave it untouched.
    std::memcpy(out, req.ifr_hwaddr.sa_data, 6);
    for (int i = 0; i < 6; ++i) {
        if (out[i] != 0) {
            return true;
        }
    }
    return false;  // loopback has none
}

}  // namespace nbt
