// The descriptions MIBDB hands out: a packed record at the start of the
// caller's buffer, then its texts and tables.
#pragma once

#include <cstddef>

#include "suite/mibdb/mib_model.h"

namespace mibdb {

// The bytes the description of an object or a field takes.
std::size_t ObjectDescriptionSize(const Object& object);
std::size_t FieldDescriptionSize(const Field& field);

// Write the description into buffer (size bytes) and its length to *length
// (if given). MIB_BUFFERSMALL, with nothing written, when it does not fit.
// `next` is the object or field after it in MIB order, or null.
WORD WriteObjectDescription(const Object& object, const Object* next, BYTE* buffer, WORD size,
                            WORD* length);
WORD WriteFieldDescription(const Object& object, const Field& field, const Field* next,
                           BYTE* buffer, WORD size, WORD* length);

}  // namespace mibdb
