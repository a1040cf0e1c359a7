// The countdown that makes a chosen window creation fail, for tests of the
// out-of-memory paths of components.
#include "platform/base/failure_countdown.h"
#include "platform/user/testing_seams.h"
#include "platform/user/window_table.h"

namespace {

FailureCountdown creationCountdown;

}  // namespace

namespace user {

bool WindowCreationShouldFail() {
    return creationCountdown.Spend();
}

}  // namespace user

void SetWindowCreationFailureCountdown(int n) {
    creationCountdown.Set(n);
}
