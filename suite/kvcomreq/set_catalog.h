// The store's own description of the record sets: table names,
// lengths, and how each key value is built from record fields.
//
// This is the server side of the record layouts: the store reads key fields
// out of the records it is handed and never depends on the callers' headers.
#pragma once

#include <cstdint>

namespace kv {

enum class FieldKind : std::uint8_t {
    Number,      // unsigned little-endian number of 1 or 4 bytes
    Text,        // text up to its terminator or the field's width, exact bytes
    TextNoCase,  // text compared without regard to letter case, then exactly
};

struct KeyField {
    std::uint16_t offset;
    std::uint16_t width;
    FieldKind kind;
};

constexpr int kMaxKeyFields = 7;
constexpr int kMaxKeys = 5;
// The highest set number; the engines keep their statements per set number.
constexpr int kMaxSetNumber = 13;

struct KeyDef {
    KeyField fields[kMaxKeyFields];
    std::uint8_t fieldCount;
    // Key 0 of a set with an ID field: the value is the row id itself.
    bool isRowId;
    // The store refuses a second record with the same value (status 5).
    bool unique = false;
};

struct SetDef {
    std::uint16_t number;
    const char* table;
    std::uint16_t recordLength;
    std::uint16_t keyAreaLength;
    std::uint16_t blockLength;
    // Bytes 0-3 of the record are its ID, which is the row id.
    bool hasId;
    std::uint8_t keyCount;
    KeyDef keys[kMaxKeys];
};

// The set with that number, or null.
const SetDef* FindSet(std::uint16_t number);

// Every set, for creating the schema.
const SetDef* const* AllSets(int* count);

}  // namespace kv
