// Hooks for tests that need the kernel to fail on purpose or to report on
// its memory. Not for use by components.
#pragma once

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
