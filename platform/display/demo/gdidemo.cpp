// gdidemo: shows the drawing layer in a window on the screen (SDL2), or
// draws one frame headless for a screenshot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/demo/demo_scene.h"
#include "platform/display/display.h"
#include "platform/gdi/surface_dc.h"

namespace {

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: gdidemo [--percent N] [--frames N]\n"
                 "\n"
                 "Shows the drawing layer: a percentage bar, 3-D buttons drawn with raster\n"
                 "operations, fonts, tabbed text and bitmaps. Click a button to press it;\n"
                 "Esc or closing the window ends the demo.\n"
                 "\n"
                 "  --percent N  the bar's starting percentage (0-100, default 0; it advances\n"
                 "               every 50 ms in a window)\n"
                 "  --frames N   stop after N frames (default: run until closed; headless\n"
                 "               screens draw one frame)\n"
                 "  --help       this text\n"
                 "\n"
                 "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH,\n"
                 "CORVANE_SCALE=n, CORVANE_SCREENSHOT=file.png (written at exit).\n");
}

// Accepts a whole decimal number from lo to hi and leaves out unchanged on failure. Empty text and
// trailing characters such as "12x" are refused; a number too big for long is clamped by strtol
// and then fails the range test.
bool ParseInt(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    DemoState state;
    state.percent = 0;
    // Negative means no limit.
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        // An option given last without its value leaves ok false and is reported as a bad
        // argument.
        bool hasValue = i + 1 < argc;
        bool ok = false;
        if (a == "--percent" && hasValue) {
            ok = ParseInt(argv[i + 1], 0, 100, state.percent);
        } else if (a == "--frames" && hasValue) {
            ok = ParseInt(argv[i + 1], 1, 1000000, frames);
        }
        if (ok) {
            // Skips the value that was just read.
            ++i;
        } else {
            std::fprintf(stderr, "gdidemo: bad argument '%s'\n\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }

    Surface& screen = ScreenSurface();
    bool headless = std::strcmp(DisplayBackendName(), "headless") == 0;
    // A headless screen has no user to close it, so without --frames the loop would not end.
    if (headless && frames < 0) {
        frames = 1;
    }
    // Centres the window: a 640-pixel screen gives x = (640 - 560) / 2 = 40.
    POINT origin{static_cast<INT16>((screen.width - DemoScene::kWidth) / 2),
                 static_cast<INT16>((screen.height - DemoScene::kHeight) / 2)};
    RECT window{origin.x, origin.y, static_cast<INT16>(origin.x + DemoScene::kWidth),
                static_cast<INT16>(origin.y + DemoScene::kHeight)};
    RECT all{0, 0, static_cast<INT16>(screen.width), static_cast<INT16>(screen.height)};
    HDC desktop = CreateSurfaceDC(&screen, POINT{0, 0}, {all});
    // A system colour index plus one can stand in for a brush handle in FillRect.
    FillRect(desktop, &all, static_cast<HBRUSH>(COLOR_BACKGROUND + 1));
    DeleteSurfaceDC(desktop);
    // The origin lets the scene draw from (0,0), and the clip rectangle keeps it inside the
    // window.
    HDC dc = CreateSurfaceDC(&screen, origin, {window});
    InvalidateScreen(all);
    {
        // The inner block destroys the scene and its GDI objects before dc is deleted.
        DemoScene scene;
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            scene.Paint(dc, state);
            InvalidateScreen(window);
            PresentScreen();
            // Leaves before the wait, so the last frame ends the run without a 50 ms delay.
            if (frames > 0 && frame + 1 >= frames) {
                break;
            }
            InputEvent e{};
            bool quit = false;
            if (!WaitInputEvent(e, 50)) {
                // No input for 50 ms moves the bar on; after 100 it wraps to 0.
                state.percent = (state.percent + 1) % 101;
                continue;
            }
            // Handles everything already queued before the next paint, so a burst of mouse moves
            // costs one frame.
            do {
                // Events carry screen positions; ButtonAt expects window ones.
                int x = e.x - origin.x, y = e.y - origin.y;
                switch (e.kind) {
                    case InputEvent::Quit:
                        quit = true;
                        break;
                    case InputEvent::KeyDown:
                        quit = e.vk == 0x1B;
                        break;
                    case InputEvent::MouseDown:
                        state.pressed = scene.ButtonAt(x, y);
                        break;
                    case InputEvent::MouseUp:
                        // The check toggles when press and release both fall on button 2.
                        // Releasing elsewhere cancels it, and either way no button stays pressed.
                        if (state.pressed == 2 && scene.ButtonAt(x, y) == 2) {
                            state.checked = !state.checked;
                        }
                        state.pressed = -1;
                        break;
                    default:
                        break;
                }
            } while (!quit && PollInputEvent(e));
            // The break inside the switch leaves just the switch, so quit carries the decision out
            // to the frame loop.
            if (quit) {
                break;
            }
        }
    }
    DeleteSurfaceDC(dc);
    return 0;
}
