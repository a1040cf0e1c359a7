// Adapter status: the _astatbuf block and its name table as Adapter Status
// returns them, and the node status answer (RFC 1002 4.2.18) that carries
// the same facts across the network.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/netbios/netbios.h"
#include "platform/netbios/wire_name.h"

namespace nbt {

// _namebuf name_flags: group bit and the name's state.
constexpr BYTE kNameGroup = 0x80;
constexpr BYTE kNameRegistering = 0x00;
constexpr BYTE kNameRegistered = 0x04;
constexpr BYTE kNameDeregistered = 0x05;
constexpr BYTE kNameDuplicate = 0x06;

// The statistics block of a node status answer is 46 bytes; readers (nbtscan,
// Windows) expect it whole after the name table.
constexpr std::size_t kNodeStatistics = 46;

struct NameEntry {
    NbName name{};
    BYTE number = 0;
    BYTE flags = 0;  // _namebuf name_flags
};

// Writes HEADER and as many ENTRIES as fit into BUFFER (LENGTH bytes); the
// name_count written is the number of entries actually there. Returns the
// bytes written; RC becomes 0x06 (message incomplete) when not all fitted.
WORD FillAdapterStatus(BYTE* buffer, WORD length, _astatbuf header,
                       const std::vector<NameEntry>& entries, BYTE& rc);

// RDATA of a node status answer for the local names and header.
std::vector<BYTE> BuildNodeStatusRdata(const _astatbuf& header,
                                       const std::vector<NameEntry>& entries);

// Reads the RDATA of a node status answer into a header and names. A short
// statistics block is accepted (what it lacks reads as zero); a name table
// running past the end is not.
bool ParseNodeStatusRdata(const std::vector<BYTE>& rdata, _astatbuf& header,
                          std::vector<NameEntry>& entries);

}  // namespace nbt
