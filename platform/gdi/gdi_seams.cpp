// The countdown that makes a chosen GDI object creation fail, for tests of
// the out-of-resources paths of components.
#include <atomic>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/testing_seams.h"

namespace {

std::atomic<int> creationCountdown{0};

}  // namespace

namespace gdi {

bool CreationShouldFail() {
    int n = creationCountdown.load();
    while (n > 0) {
        if (creationCountdown.compare_exchange_weak(n, n - 1)) {
            return n == 1;
        }
    }
    return false;
}

}  // namespace gdi

void SetGdiFailureCountdown(int n) {
    creationCountdown = n < 0 ? 0 : n;
}
