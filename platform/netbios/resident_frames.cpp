// The frames on the resident engine's socket, shared by both of its ends:
// whole-frame reads and writes on a blocking socket, and which commands
// carry a buffer each way.
#include <sys/socket.h>
#include <unistd.h>

#include "platform/netbios/resident.h"

namespace nbt {

bool CarriesDataIn(BYTE command) {
    command &= static_cast<BYTE>(~ASYNCH);
    return command == NCBSEND || command == NCBDGSEND;
}

bool CarriesDataOut(BYTE command) {
    command &= static_cast<BYTE>(~ASYNCH);
    return command == NCBRECV || command == NCBDGRECV || command == NCBASTAT || command == NCBSSTAT;
}

bool ReadAll(int fd, void* data, std::size_t len) {
    auto* p = static_cast<char*>(data);
    while (len > 0) {
        ssize_t n = read(fd, p, len);
        if (n <= 0) {
            return false;
        }
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const void* data, std::size_t len) {
    const auto* p = static_cast<const char*>(data);
    while (len > 0) {
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace nbt
