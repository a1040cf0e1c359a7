// Key values encoded so that comparing the encoded bytes (memcmp, then
// length) gives the key order of the store's ordering contract
// (kvcomreq.h). SQLite BLOBs and PostgreSQL bytea both compare that way, so
// each key is one indexed column.
//
// Encoding, field by field:
//   Number      big-endian, its own width (1 or 4 bytes).
//   Text        the characters up to the terminator or the field's width,
//               then 0x00. Characters are never 0, so a text that is the
//               beginning of another sorts first, and bytes after the
//               terminator never reach the key.
//   TextNoCase  the characters folded to lower case, 0x00, then the exact
//               characters, 0x00: case-insensitive order, ties in exact order.
//
// A probe is the lower bound get greater or equal starts from: the encoding
// itself, except that a TextNoCase field contributes only its folded part,
// so the probe sorts before every case variant and a stored key is one of
// them exactly when it begins with the probe. Get equal uses the full
// encoding and so finds the exact text.
#pragma once

#include <cstdint>
#include <cstring>

#include "suite/kvcomreq/set_catalog.h"

namespace kv {

struct KeyValue {
    static constexpr int kCapacity = 128;
    std::uint8_t bytes[kCapacity];
    std::uint16_t size = 0;

    bool StartsWith(const KeyValue& prefix) const {
        return prefix.size <= size && std::memcmp(bytes, prefix.bytes, prefix.size) == 0;
    }
};

// The encoded value of `key` taken from `record` (recordLength bytes).
void EncodeKey(const KeyDef& key, const std::uint8_t* record, KeyValue& out);

// The probe for finding the value of `key` that `record` carries.
void EncodeProbe(const KeyDef& key, const std::uint8_t* record, KeyValue& out);

// Folds one Windows ANSI character to lower case.
std::uint8_t FoldCase(std::uint8_t c);

}  // namespace kv
