// A toolbar's creation and destruction: its instance block and its shares
// of the module's drawing objects.
#pragma once

#include "platform/base/win16types.h"

namespace tbctl {

// WM_CREATE: 0, or -1 (refusing the window) with nothing taken.
LRESULT CreateToolbar(HWND hwnd, HWND owner);
// WM_DESTROY: frees the block and the strips, and gives back the shares.
void DestroyToolbar(HWND hwnd);
// WM_SIZE: the parent's client width plus its border, 32 high, at (0, 0).
void FitToParent(HWND hwnd);

}  // namespace tbctl
