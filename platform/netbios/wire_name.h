// NetBIOS names on the wire (RFC 1002 4.1): the 16 raw bytes in first-level
// encoding (each half-byte as a letter 'A'..'P', a 32-byte label), followed by
// the scope's labels and a zero byte; in name-service packets a name may end
// in a compression pointer to an earlier one.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win16types.h"

namespace nbt {

using NbName = std::array<BYTE, 16>;

// A name as read from a packet: the raw 16 bytes (case as sent) and its scope.
struct WireName {
    NbName name{};
    std::string scope;  // dot-separated labels, empty for none
};

// True when SCOPE is usable: labels of 1..63 bytes, at most 200 bytes in all.
bool ValidScope(std::string_view scope);

// Appends the encoded NAME with SCOPE (already validated) to OUT.
void EncodeName(const NbName& name, std::string_view scope, std::vector<BYTE>& out);
// The same written at OUT, which has room for EncodedNameSize(SCOPE) bytes;
// returns the end of what was written.
std::size_t EncodedNameSize(std::string_view scope);
BYTE* EncodeNameAt(const NbName& name, std::string_view scope, BYTE* out);

// Reads a name at POS of the packet and moves POS past it. Compression
// pointers are followed only when ALLOW_POINTERS is set, and only backwards,
// so no packet can make the reader loop. False for anything malformed.
bool DecodeName(const BYTE* packet, std::size_t len, std::size_t& pos, WireName& out,
                bool allow_pointers);

// Names compare as the peers compare them: ASCII letters without regard to case.
bool SameName(const NbName& a, const NbName& b);
bool SameScope(std::string_view a, std::string_view b);

// A name from 16 bytes at P.
NbName NameFrom(const BYTE* p);

}  // namespace nbt
