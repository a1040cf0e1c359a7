#include "platform/user/program/scripted_drive.h"

#include <memory>

#include "platform/user/hooks.h"
#include "platform/user/user.h"

namespace program {

// The window system may copy the handler, so the steps live outside it.
void DriveWithSteps(Steps steps) {
    auto pending = std::make_shared<Steps>(std::move(steps));
    user::SetIdleHandler([pending](bool mayBlock) {
        if (!mayBlock || pending->empty()) {
            return false;
        }
        auto step = std::move(pending->front());
        pending->pop_front();
        step();
        return true;
    });
}

void StopDriving() {
    user::SetIdleHandler({});
}

void PressInActive(int id) {
    PostMessage(GetActiveWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CloseActive() {
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

}  // namespace program
