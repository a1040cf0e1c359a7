// Moving the page through the data by line and by page (WM_VSCROLL from the
// control's scroll bar). Every step starts by putting the owner's cursor back
// on the line it starts from (VLBN_POSITION), because the owner's cursor may
// have moved since the page was filled.
#pragma once

#include "platform/base/win16types.h"

namespace vbrowse {

// Acts on SB_LINEUP, SB_LINEDOWN, SB_PAGEUP and SB_PAGEDOWN; false for the
// other codes, which the default procedure gets.
bool Scroll(HWND hwnd, WPARAM code);

}  // namespace vbrowse
