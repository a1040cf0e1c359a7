// The left mouse button on a toolbar: the button under it is captured,
// shown pressed while the pointer stays over it, and reported when the
// mouse button comes up over it.
#pragma once

#include "platform/base/win16types.h"

namespace tbctl {

void LeftButtonDown(HWND hwnd, int x, int y);
void MouseMove(HWND hwnd, int x, int y);
void LeftButtonUp(HWND hwnd, int x, int y);

}  // namespace tbctl
