// Headless pictures of a program's windows, for the README and for checks
// by eye: the screen is written as a PNG once the windows have drawn.
#pragma once

#include "platform/base/win16types.h"

namespace program {

// Lets every window draw what is waiting, writes the screen to `path`, then
// destroys `window` and lets it go. False when the file cannot be written
// (the display says why on stderr).
bool WritePictureOf(HWND window, const char* path);

// Redraws the active window with all its controls and writes the screen to
// `path`: the picture step of a scripted drive, taken inside the program's
// own loop while the window is up.
bool WritePictureOfActiveWindow(const char* path);

}  // namespace program
