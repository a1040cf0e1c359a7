// Countdowns that make a chosen allocation or lock fail, for tests of the
// out-of-memory paths of components.
#include "platform/base/failure_countdown.h"
#include "platform/kernel/memory_heap.h"
#include "platform/kernel/testing_seams.h"

namespace {

FailureCountdown allocationCountdown;
FailureCountdown lockCountdown;

}  // namespace

namespace corvane::kernel {

bool AllocationShouldFail() {
    return allocationCountdown.Spend();
}
bool LockShouldFail() {
    return lockCountdown.Spend();
}

}  // namespace corvane::kernel

void SetAllocationFailureCountdown(int n) {
    allocationCountdown.Set(n);
}
void SetLockFailureCountdown(int n) {
    lockCountdown.Set(n);
}
int GlobalBlocksInUse() {
    return corvane::kernel::GlobalHeap().Count();
}
int LocalBlocksInUse() {
    return corvane::kernel::LocalHeap().Count();
}
