// What the module loader shares with the resource code: which loaded object
// (dynamic linker map) an instance handle stands for, and a hook that drops
// everything the resources hold for an instance when its module goes away.
#pragma once

#include "platform/base/win16types.h"

namespace corvane::kernel {

// The dynamic linker's map of the object behind `hinst`; null if the handle
// names no module.
const void* LinkMapOfInstance(HINSTANCE hinst);

// The dynamic linker's map of the object that contains `address`; null if none.
const void* LinkMapOfAddress(const void* address);

// Called by the loader just before a module is unmapped.
void ReleaseInstanceResources(HINSTANCE hinst);

}  // namespace corvane::kernel
