// WM_COMMAND from the control's children: typing in the edit field searches,
// selecting a line shows it in the edit field, a double click tells the owner.
#pragma once

#include "platform/base/win16types.h"

namespace vbrowse {

LRESULT Command(HWND hwnd, WPARAM id, LPARAM lParam);

}  // namespace vbrowse
