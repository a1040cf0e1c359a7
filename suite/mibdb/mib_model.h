// The MIB as MIBDB holds it: objects in identifier order, each with its
// fields in identifier order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/win16types.h"

namespace mibdb {

using Identifier = std::array<BYTE, 8>;

// Number of components: the bytes before the first zero byte.
int Depth(const Identifier& id);
// The dotted form, "3.1.1.9".
std::string IdText(const Identifier& id);

struct EnumValue {
    std::int32_t value = 0;
    std::string name;
};

struct Field {
    Identifier fid{};
    std::string name;
    WORD offset = 0;
    WORD length = 0;
    BYTE type = 0;
    std::vector<EnumValue> values;
    std::string otherwise;  // shown for a value not in the list
};

struct Object {
    Identifier oid{};
    std::string name;
    BYTE type = 0;
    WORD length = 0;
    BYTE location = 0;
    std::vector<Field> fields;  // identifier order
};

struct Mib {
    std::vector<Object> objects;  // identifier order
};

}  // namespace mibdb
