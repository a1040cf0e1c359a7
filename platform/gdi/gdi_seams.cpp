// The countdown that makes a chosen GDI object creation fail, for tests of
// the out-of-resources paths of components.
#include "platform/base/failure_countdown.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/testing_seams.h"

namespace {

FailureCountdown creationCountdown;

}  // namespace

namespace gdi {

bool CreationShouldFail() {
    return creationCountdown.Spend();
}

}  // namespace gdi

void SetGdiFailureCountdown(int n) {
    creationCountdown.Set(n);
}
