// Countdowns that make a chosen allocation or lock fail, for tests of the
// out-of-memory paths of components.
#include <atomic>

#include "platform/kernel/memory_heap.h"
#include "platform/kernel/testing_seams.h"

namespace {

std::atomic<int> allocationCountdown{0};
std::atomic<int> lockCountdown{0};

// True when the countdown reaches zero on this call; a disabled countdown
// (0) stays disabled.
bool Spend(std::atomic<int>& countdown) {
    int n = countdown.load();
    while (n > 0) {
        if (countdown.compare_exchange_weak(n, n - 1)) {
            return n == 1;
        }
    }
    return false;
}

}  // namespace

namespace corvane::kernel {

bool AllocationShouldFail() {
    return Spend(allocationCountdown);
}
bool LockShouldFail() {
    return Spend(lockCountdown);
}

}  // namespace corvane::kernel

void SetAllocationFailureCountdown(int n) {
    allocationCountdown = n < 0 ? 0 : n;
}
void SetLockFailureCountdown(int n) {
    lockCountdown = n < 0 ? 0 : n;
}
int GlobalBlocksInUse() {
    return corvane::kernel::GlobalHeap().Count();
}
int LocalBlocksInUse() {
    return corvane::kernel::LocalHeap().Count();
}
