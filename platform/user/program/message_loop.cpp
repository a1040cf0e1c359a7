/*
 * Offers each queued message to the dialog first and to the window procedures otherwise, in one
 * loop that waits and one that does not.
 */
#include "platform/user/program/message_loop.h"

#include "platform/user/user.h"

namespace program {
namespace {

void Dispatch(HWND dialog, MSG& msg) {
    // Asked anew for each message, since an earlier one may have destroyed the dialog.
    if (dialog != 0 && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

}  // namespace

int RunMessageLoop(HWND dialog) {
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0)) {
        Dispatch(dialog, msg);
    }
    return static_cast<int>(msg.wParam);
}

void DrainMessages(HWND dialog) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        Dispatch(dialog, msg);
    }
}

}  // namespace program
