// Requests and notifications from the control to its owner (its parent).
#pragma once

#include "controls/vbrowse/vbrowse.h"
#include "platform/base/win16types.h"

namespace vbrowse {

// Sends one request and says whether the owner delivered an item. The status
// is preset to VLB_NOTANSWERED, so a request nobody answers fails like an
// end of data; GETFIRST, GETNEXT and GETPREV also start from an empty text
// and data. A control destroyed while its owner answered counts as a failure
// too, so the caller stops before it touches anything of the window.
bool AskOwner(HWND hwnd, UINT request, VLBITEM& item);

// Tells the owner about the line held in `item`; the answer is not read.
void NotifyOwner(HWND hwnd, UINT notification, VLBITEM& item);

}  // namespace vbrowse
