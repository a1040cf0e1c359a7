#include "platform/display/display_loss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace display {
namespace {

// Xlib's handler type, declared here: SDL loads Xlib itself, and the
// program is not linked with it.
using XIOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);

int OnXConnectionBroken(void*) {
    EndOnDisplayLoss("the connection to the X server broke");
}

}  // namespace

void EndOnDisplayLoss(const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "display: the display was lost (%s); the program ends\n", why);
    std::fflush(stderr);
    _exit(1);
}

void WatchXConnection() {
    // Only the Xlib that SDL loaded already; none is loaded for this.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) {
        return;
    }
    auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set != nullptr) {
        set(OnXConnectionBroken);
    }
    dlclose(xlib);  // SDL keeps it loaded
}

}  // namespace display
