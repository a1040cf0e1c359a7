// The resource tables of every loaded object, keyed by the dynamic linker's
// map of the object that holds them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"
#include "platform/kernel/resource_table.h"

namespace corvane::kernel {

// The resource of the object `linkMap` with the given type and name (each a
// MAKEINTRESOURCE number, a "#123" string or a name compared without regard
// to case); null if there is none.
const ResourceEntry* FindResourceEntry(const void* linkMap, LPCSTR type, LPCSTR name);

// The names of every resource of `type` that the object `linkMap` holds, in
// the order of its tables: names as written, numbers as "#123".
std::vector<std::string> ResourceNames(const void* linkMap, LPCSTR type);

}  // namespace corvane::kernel
