// The desktop framebuffer, its backend and the input queue.
#include "platform/display/display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/png_writer.h"
#include "platform/gdi/surface_dc.h"

namespace display {
namespace {

struct Settings {
    int width = 800;
    int height = 600;
    int scale = 1;
    bool sdl = false;
};

// CORVANE_SCREEN=WxH; a malformed or absurd value keeps the default.
void ReadScreenSize(Settings& s) {
    const char* v = std::getenv("CORVANE_SCREEN");
    int w = 0, h = 0;
    char extra = 0;
    if (v == nullptr) {
        return;
    }
    // The %c after the height catches trailing text: "800x600" converts two items and is accepted,
    // "800x600x" converts three and is refused. The upper limit also keeps every screen edge
    // within the INT16 fields of RECT.
    if (std::sscanf(v, "%dx%d%c", &w, &h, &extra) == 2 && w >= 64 && h >= 64 && w <= 8192 &&
        h <= 8192) {
        s.width = w;
        s.height = h;
    } else {
        std::fprintf(stderr, "display: ignoring CORVANE_SCREEN=%s (expected WxH)\n", v);
    }
}

Settings ReadSettings() {
    Settings s;
    ReadScreenSize(s);
    if (const char* v = std::getenv("CORVANE_SCALE")) {
        // atoi gives 0 for text without a number, which the clamp turns into 1; "12" becomes 8.
        s.scale = std::clamp(std::atoi(v), 1, 8);
    }
    const char* backend = std::getenv("CORVANE_DISPLAY");
    if (backend != nullptr && std::strcmp(backend, "sdl") == 0) {
        s.sdl = true;
    } else if (backend != nullptr && std::strcmp(backend, "headless") == 0) {
        s.sdl = false;
    } else {
        // An empty value counts as unset and brings no message.
        if (backend != nullptr && *backend) {
            std::fprintf(stderr, "display: unknown CORVANE_DISPLAY=%s, choosing by DISPLAY\n",
                         backend);
        }
        s.sdl = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    }
    return s;
}

using Clock = std::chrono::steady_clock;

// State behind the public functions. dirty is the bounding box of changes not shown yet, empty
// while left >= right, and is read and written under dirtyMutex.
struct Display {
    Surface screen;
    std::unique_ptr<Backend> backend;
    InputQueue queue;
    RECT dirty{0, 0, 0, 0};
    std::mutex dirtyMutex;
    Clock::duration frame{};  // the least time between two pictures
    Clock::time_point lastPresent{};
    unsigned long presents = 0;

    Display() {
        Settings s = ReadSettings();
        screen = Surface(s.width, s.height, 0x00C0C0C0);
        if (s.sdl) {
            backend = MakeSdlBackend(s.width, s.height, s.scale);
        }
        // MakeSdlBackend returns null when SDL or its window cannot start. Falling back here means
        // backend is never null afterwards, so callers use it unchecked.
        if (!backend) {
            backend = std::make_unique<HeadlessBackend>();
        }
        // The second is converted to clock ticks before the division, so 60 Hz gives about 16.67
        // ms rather than a whole number of a coarser unit. The max keeps a rate of 0 from dividing
        // by zero.
        frame = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                std::max(1, backend->refreshHz());
        SetScreenSurface(&screen);
        std::atexit(AtExit);
    }

    // The screenshot is taken and the window closed when the program ends;
    // the framebuffer itself stays valid for anything that runs later.
    static void AtExit();
};

Display& Get() {
    // Never deleted, so the pointer given to SetScreenSurface and references from ScreenSurface()
    // stay valid through exit handlers and static destructors. The constructor must not call
    // Get(), which would re-enter this initialization.
    static Display* d = new Display;
    return *d;
}

void Display::AtExit() {
    const char* path = std::getenv("CORVANE_SCREENSHOT");
    if (path != nullptr && *path) {
        WriteScreenshot(path);
    }
    // The assignment destroys the previous backend, which for SDL closes the window and quits SDL.
    // The headless one keeps later calls from meeting a null pointer.
    Get().backend = std::make_unique<HeadlessBackend>();
}

}  // namespace
}  // namespace display

using namespace display;

Surface& ScreenSurface() {
    return Get().screen;
}

const char* DisplayBackendName() {
    return Get().backend->name();
}

void InvalidateScreen(const RECT& r) {
    Display& d = Get();
    // On a 320x200 screen, (-5, 10, 330, 20) becomes (0, 10, 320, 20).
    RECT clipped{std::max<INT16>(r.left, 0), std::max<INT16>(r.top, 0),
                 static_cast<INT16>(std::min<int>(r.right, d.screen.width)),
                 static_cast<INT16>(std::min<int>(r.bottom, d.screen.height))};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) {
        return;
    }
    std::lock_guard<std::mutex> lock(d.dirtyMutex);
    // Testing one axis is enough: only non-empty rectangles are stored, and the reset value is all
    // zeros.
    if (d.dirty.left >= d.dirty.right) {
        d.dirty = clipped;
        return;
    }
    // Grows the bounding box: (0, 0, 8, 8) with (100, 100, 110, 110) gives (0, 0, 110, 110),
    // unchanged pixels between them included.
    d.dirty.left = std::min(d.dirty.left, clipped.left);
    d.dirty.top = std::min(d.dirty.top, clipped.top);
    d.dirty.right = std::max(d.dirty.right, clipped.right);
    d.dirty.bottom = std::max(d.dirty.bottom, clipped.bottom);
}

namespace display {
namespace {

bool ScreenChanged(Display& d) {
    std::lock_guard<std::mutex> lock(d.dirtyMutex);
    return d.dirty.left < d.dirty.right;
}

// How long until the next picture may be shown (zero: now).
Clock::duration UntilNextFrame(const Display& d) {
    Clock::duration since = Clock::now() - d.lastPresent;
    return since >= d.frame ? Clock::duration::zero() : d.frame - since;
}

void PresentChanges(Display& d) {
    RECT dirty;
    {
        // Taking and clearing the rectangle under one lock means a change marked from here on goes
        // into the next picture instead of being lost. The lock is released before the backend
        // draws, so InvalidateScreen need not wait for it.
        std::lock_guard<std::mutex> lock(d.dirtyMutex);
        dirty = d.dirty;
        d.dirty = RECT{0, 0, 0, 0};
    }
    d.lastPresent = Clock::now();
    ++d.presents;
    d.backend->present(d.screen, dirty);
}

int CeilMilliseconds(Clock::duration d) {
    // Rounds up, since 0.3 ms cut to 0 would make WaitInputEvent show the picture before its frame
    // is due.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(d).count());
}

}  // namespace
}  // namespace display

// Only what changed is shown, and at most once a frame however often the
// program draws: the rest waits for the next frame, and WaitInputEvent shows
// it before the program sleeps.
void PresentScreen() {
    Display& d = Get();
    if (ScreenChanged(d) && UntilNextFrame(d) == Clock::duration::zero()) {
        PresentChanges(d);
    }
}

unsigned long ScreenPresentCount() {
    return Get().presents;
}

bool WriteScreenshot(const char* path) {
    std::string error;
    if (WritePng(Get().screen, path, error)) {
        return true;
    }
    std::fprintf(stderr, "display: cannot write screenshot %s: %s\n", path ? path : "(null)",
                 error.c_str());
    return false;
}

bool PollInputEvent(InputEvent& event) {
    Display& d = Get();
    // Queued events go first; the backend is asked only when the queue is empty, and the second
    // pop takes what it delivered.
    if (d.queue.pop(event)) {
        return true;
    }
    d.backend->pump(d.queue);
    return d.queue.pop(event);
}

bool WaitInputEvent(InputEvent& event, int timeout_ms) {
    Display& d = Get();
    // A picture held back for the frame rate is shown when its frame comes,
    // unless input arrives first.
    if (ScreenChanged(d)) {
        int untilFrame = CeilMilliseconds(UntilNextFrame(d));
        if (untilFrame > 0) {
            // With 11 ms to the frame, a timeout of 5 waits 5 and leaves the picture pending,
            // while 40 waits 11, shows it and waits the other 29. Returning here for short
            // timeouts keeps the subtraction below positive, so a finite timeout never turns
            // negative, which means forever.
            if (timeout_ms >= 0 && timeout_ms <= untilFrame) {
                return d.backend->wait(d.queue, event, timeout_ms);  // the frame comes later
            }
            if (d.backend->wait(d.queue, event, untilFrame)) {
                return true;
            }
            if (timeout_ms >= 0) {
                timeout_ms -= untilFrame;
            }
        }
        PresentChanges(d);
    }
    return d.backend->wait(d.queue, event, timeout_ms);
}

void InjectInputEvent(const InputEvent& event) {
    Display& d = Get();
    d.queue.push(event);
    // Wake only after the push: a waiter that woke first could find the queue empty and sleep
    // again.
    d.backend->wake();
}
