// Hooks for tests that need the kernel to fail on purpose or to report on
// its memory. Not for use by components.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

// The n-th memory allocation from now fails (1 = the next one); 0 turns the
// countdown off. Counted: GlobalAlloc, LocalAlloc, GlobalReAlloc and
// LocalReAlloc (except GMEM_MODIFY/LMEM_MODIFY) and the first LoadResource of
// a resource. The countdown is spent by the failure.
void SetAllocationFailureCountdown(int n);

// The n-th GlobalLock/LocalLock/LockResource from now returns null
// (1 = the next one); 0 turns the countdown off.
void SetLockFailureCountdown(int n);

// Number of live blocks, so tests can check that nothing was left behind.
int GlobalBlocksInUse();
int LocalBlocksInUse();

// The names of every resource of `type` (RT_DIALOG, ...) in the module or
// program `instance`: names as written, numbers as "#123". For checks that
// go over all of a module's resources.
std::vector<std::string> ResourceNamesOfModule(HINSTANCE instance, LPCSTR type);
