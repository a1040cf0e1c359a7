// Delete mode (d), status mode (S) and delete-by-number mode (D num).
#include <cstdio>
#include <cstring>

#include "platform/dos/conio.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

// An asterisk and 15 blanks fill the 16 bytes that NetBiosAStat copies; the closing NUL is not
// sent.
constexpr char kLocalAdapter[17] = "*               ";
constexpr WORD kStatusBuffer = 1024;
// What the 1024-byte buffers hold: counts read from them are cut to these.
constexpr unsigned kMaxNameEntries = (kStatusBuffer - sizeof(_astatbuf)) / sizeof(_namebuf);
// With the standard layouts, a 60-byte status header leaves 964 bytes, room for 53 whole names of
// 18 bytes; a 4-byte session header leaves 1020, room for 28 whole sessions of 36.
constexpr unsigned kMaxSessionEntries = (kStatusBuffer - sizeof(_sessbufhdr)) / sizeof(_sessbuf);
// Stops the build if the structures are laid out differently enough to change either count.
static_assert(kMaxNameEntries == 53 && kMaxSessionEntries == 28);

// The 16 bytes of a name; remote names come from other nodes, so on a
// terminal their control bytes show as dots.
void PrintName(const BYTE* name) {
    cputdata(reinterpret_cast<const char*>(name), 16);
}

// Copies the entry out because a byte buffer promises no alignment for a _namebuf. There is no
// range check here: i must be below NameCount. Entry 2, for example, starts at 60 + 2 * 18 = 96.
_namebuf NameEntry(const BYTE* buffer, unsigned i) {
    _namebuf entry;
    std::memcpy(&entry, buffer + sizeof(_astatbuf) + i * sizeof(_namebuf), sizeof entry);
    return entry;
}

// A reported count of 60 is cut to 53, whose last entry ends at byte 1014 of the 1024.
unsigned NameCount(const _astatbuf& header) {
    return header.name_count < kMaxNameEntries ? header.name_count : kMaxNameEntries;
}

// Adapter Status of the local adapter into BUFFER (cleared first, so a failed
// command leaves an empty listing), with its message; the header it holds.
_astatbuf LocalAdapterStatus(ncb* main_ncb, BYTE* buffer) {
    std::memset(buffer, 0, kStatusBuffer);
    unsigned rc = NetBiosAStat(main_ncb, kLana, kLocalAdapter, buffer, kStatusBuffer);
    std::printf("Adapter Status: x%02x\n", rc);
    _astatbuf header;
    std::memcpy(&header, buffer, sizeof header);
    return header;
}

void PrintSessions(ncb* main_ncb, const BYTE* name, BYTE* buffer) {
    std::memset(buffer, 0, kStatusBuffer);
    char local[16];
    std::memcpy(local, name, sizeof local);
    unsigned rc = NetBiosSStat(main_ncb, kLana, local, buffer, kStatusBuffer);
    // On an error the buffer is not read at all; the caller simply goes on to the next name.
    if (rc != 0) {
        std::printf("       Session Status: x%02x\n", rc);
        return;
    }
    _sessbufhdr header;
    std::memcpy(&header, buffer, sizeof header);
    unsigned count = header.num_sess < kMaxSessionEntries ? header.num_sess : kMaxSessionEntries;
    for (unsigned i = 0; i < count; ++i) {
        _sessbuf s;
        std::memcpy(&s, buffer + sizeof header + i * sizeof s, sizeof s);
        std::printf("       %03d) %03d ", s.lsn, s.state);
        PrintName(s.local_name);
        std::printf(" -> ");
        PrintName(s.remote_name);
        std::printf("\n");
    }
}

}  // namespace

// Tries both names whichever mode added them, and a failure of the first does not stop the second.
// The codes are only printed.
int DeleteMode() {
    ncb main_ncb;
    unsigned rc = NetBiosDelName(&main_ncb, kLana, snd_name);
    std::printf("Delete Name: x%02x\n", rc);
    rc = NetBiosDelName(&main_ncb, kLana, dst_name);
    std::printf("Delete Name: x%02x\n", rc);
    return 0;
}

int StatusMode() {
    ncb main_ncb;
    static BYTE astat[kStatusBuffer];
    // Kept apart from astat because PrintSessions clears its buffer for each name while the loop
    // is still reading names from astat.
    static BYTE sstat[kStatusBuffer];
    _astatbuf header = LocalAdapterStatus(&main_ncb, astat);
    std::printf("Adapter Address: x");
    for (BYTE b : header.adapter_address) {
        std::printf("%02x", b);
    }
    std::printf("\n");
    std::printf("Max Datagram Size: %u\n", header.max_dgram_size);
    std::printf("Max Session  Size: %u\n", header.max_sess_pkt_size);
    std::printf("Transmit Success: %u\n", static_cast<unsigned>(header.xmit_success));
    std::printf("Recieve  Success: %u\n", static_cast<unsigned>(header.recv_success));
    // After a failed status command the cleared header gives a count of 0, so no names are listed.
    for (unsigned i = 0; i < NameCount(header); ++i) {
        _namebuf entry = NameEntry(astat, i);
        std::printf("(%03u) ", entry.name_num);
        PrintName(entry.name);
        std::printf("\n");
        PrintSessions(&main_ncb, entry.name, sstat);
    }
    return 0;
}

// Lists every name found and deletes those whose number matches. The list is a snapshot taken
// before the loop, so a deletion does not shift the entries still to come. With no match nothing
// is deleted, and the result is still 0.
int DeleteByNumberMode(BYTE number) {
    ncb main_ncb;
    static BYTE astat[kStatusBuffer];
    _astatbuf header = LocalAdapterStatus(&main_ncb, astat);
    for (unsigned i = 0; i < NameCount(header); ++i) {
        _namebuf entry = NameEntry(astat, i);
        std::printf("(%03u) ", entry.name_num);
        PrintName(entry.name);
        if (entry.name_num == number) {
            // Exactly 16 bytes without a NUL, which is enough because NetBiosDelName copies a
            // fixed 16.
            char name[16];
            std::memcpy(name, entry.name, sizeof name);
            unsigned rc = NetBiosDelName(&main_ncb, kLana, name);
            std::printf("  Delete Name: x%02x\n", rc);
        }
        std::printf("\n");
    }
    return 0;
}
