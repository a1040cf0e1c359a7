// The countdown that makes a chosen window creation fail, for tests of the
// out-of-memory paths of components.
#include <atomic>

#include "platform/user/testing_seams.h"
#include "platform/user/window_table.h"

namespace {

std::atomic<int> creationCountdown{0};

}  // namespace

namespace user {

bool WindowCreationShouldFail() {
    int n = creationCountdown.load();
    while (n > 0) {
        if (creationCountdown.compare_exchange_weak(n, n - 1)) {
            return n == 1;
        }
    }
    return false;
}

}  // namespace user

void SetWindowCreationFailureCountdown(int n) {
    creationCountdown = n < 0 ? 0 : n;
}
