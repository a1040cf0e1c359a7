// Making and unmaking a control: its three children, its font and its state.
#pragma once

#include "platform/base/win16types.h"

namespace vbrowse {

// WM_CREATE: -1 refuses the window when its state cannot be kept.
LRESULT CreateControl(HWND hwnd);
// WM_DESTROY: deletes the font the control made.
LRESULT DestroyControl(HWND hwnd);

}  // namespace vbrowse
