// The "CustomDateTime" control.
#pragma once

#include "platform/windows.h"
#include "suite/utils/utils.h"

namespace utilw {

bool RegisterDateTimeClass(HINSTANCE instance);

// The current local date and time as UTILS writes them, "YYYY-MM-DD HH:MM:SS".
void NowText(char (&text)[2 * UTILS_TEXT_SIZE]);

}  // namespace utilw
