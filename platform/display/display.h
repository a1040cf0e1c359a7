// The screen: one framebuffer for the whole desktop, shown in an SDL2 window
// or kept headless, and the queue of mouse and keyboard input taken from it.
//
// Settings (environment):
//   CORVANE_DISPLAY=headless|sdl  backend; default sdl when DISPLAY or
//                                 WAYLAND_DISPLAY is set, headless otherwise
//   CORVANE_SCREEN=WxH            screen size, default 800x600
//   CORVANE_SCALE=n               integer scaling of the SDL window, default 1
//   CORVANE_SCREENSHOT=path.png   write the screen as PNG when the program ends
#pragma once

#include <cstdint>

#include "platform/base/win16types.h"
#include "platform/gdi/surface.h"

// The desktop framebuffer; made (with the backend) on first use.
Surface& ScreenSurface();

// Marks a screen rectangle as changed; PresentScreen shows what changed,
// at most once per frame of the display's refresh rate (what changed after
// that frame is shown by the next PresentScreen after the next frame, or
// when the program waits for input).
void InvalidateScreen(const RECT& r);
void PresentScreen();
// How many pictures have been shown (for tests and benchmarks).
unsigned long ScreenPresentCount();

// Writes the screen as a PNG file; false (with errno-style message on
// stderr) when the file cannot be written.
bool WriteScreenshot(const char* path);

// "headless" or "sdl": the backend in use (SDL falls back to headless when
// no window can be opened).
const char* DisplayBackendName();

struct InputEvent {
    enum Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Char, Quit } kind;
    int16_t x, y;        // screen coordinates of mouse events
    uint8_t button;      // 0 left, 1 right, 2 middle
    uint16_t vk;         // Windows virtual-key code of key events
    char ch;             // the character of a Char event (Windows ANSI)
    uint16_t modifiers;  // 1 shift, 2 ctrl, 4 alt
};

constexpr uint16_t INPUT_SHIFT = 1;
constexpr uint16_t INPUT_CTRL = 2;
constexpr uint16_t INPUT_ALT = 4;

// Takes the oldest event without waiting; false when there is none.
bool PollInputEvent(InputEvent& event);
// Waits up to timeout_ms (-1: forever) without busy-waiting; false on timeout.
bool WaitInputEvent(InputEvent& event, int timeout_ms);
// Queues an event as if it came from the mouse or keyboard; any thread.
void InjectInputEvent(const InputEvent& event);
