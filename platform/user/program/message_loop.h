// The message loops of a window program.
#pragma once

#include "platform/base/win16types.h"

namespace program {

// Gets and dispatches messages until WM_QUIT and returns its wParam.
// Messages for `dialog`, a modeless dialog, go through IsDialogMessage while
// it lives, so that its keyboard interface works.
int RunMessageLoop(HWND dialog = 0);

// Dispatches every message waiting now, without waiting for more.
void DrainMessages(HWND dialog = 0);

}  // namespace program
