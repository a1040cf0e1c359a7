/*
 * Brings windows up to date and then saves the screen, either destroying the window afterwards or
 * leaving it up.
 */
#include "platform/user/program/window_picture.h"

#include "platform/display/display.h"
#include "platform/user/program/message_loop.h"
#include "platform/user/user.h"

namespace program {

bool WritePictureOf(HWND window, const char* path) {
    DrainMessages();
    UpdateWindow(window);
    DrainMessages();
    const bool written = WriteScreenshot(path);
    // The result is already kept, so the window goes even when the write failed.
    DestroyWindow(window);
    DrainMessages();
    return written;
}

bool WritePictureOfActiveWindow(const char* path) {
    RedrawWindow(GetActiveWindow(), nullptr, 0,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return WriteScreenshot(path);
}

}  // namespace program
