// The SDL2 window: shows the screen scaled by an integer factor through the
// window's own surface (what changed is copied and shown) and turns
// mouse and keyboard into input events. Waiting uses SDL_WaitEventTimeout,
// so an idle program does not spin; polling reads the display at most every
// few milliseconds.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/display/display_loss.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/text_input.h"

namespace display {
namespace {

class SdlBackend : public Backend {
  public:
    SdlBackend(SDL_Window* w, int scale, Uint32 wakeEvent)
        : window_(w), scale_(scale), wakeEvent_(wakeEvent) {}
    ~SdlBackend() override {
        SDL_FreeSurface(source_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override { return "sdl"; }

    int refreshHz() const override {
        SDL_DisplayMode mode{};
        int index = SDL_GetWindowDisplayIndex(window_);
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0) {
            return 60;
        }
        return mode.refresh_rate;
    }

    // Copies only the changed rectangle into the window's own surface and
    // shows only that: no whole-screen copy, no renderer threads.
    void present(const Surface& screen, const RECT& dirty) override {
        SDL_Rect from{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
        if (!shownOnce_) {
            from = SDL_Rect{0, 0, screen.width, screen.height};  // the window starts black
            shownOnce_ = true;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (from.w <= 0 || from.h <= 0 || target == nullptr || !WrapScreen(screen)) {
            return;
        }
        SDL_Rect to{from.x * scale_, from.y * scale_, from.w * scale_, from.h * scale_};
        if (scale_ == 1) {
            SDL_BlitSurface(source_, &from, target, &to);
        } else {
            SDL_BlitScaled(source_, &from, target, &to);
        }
        SDL_UpdateWindowSurfaceRects(window_, &to, 1);
    }

    bool wait(InputQueue& queue, InputEvent& e, int timeout_ms) override {
        Uint32 start = SDL_GetTicks();
        while (true) {
            if (queue.pop(e)) {
                return true;
            }
            int left = -1;
            if (timeout_ms >= 0) {
                int spent = static_cast<int>(SDL_GetTicks() - start);
                if (spent >= timeout_ms) {
                    return false;
                }
                left = timeout_ms - spent;
            }
            SDL_Event ev;
            int got = left < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, left);
            if (got) {
                Translate(ev, queue);
            } else if (left < 0) {
                EndOnDisplayLoss(SDL_GetError());  // waiting without end failed: nothing to wait on
            }
        }
    }

    // A program busy between messages peeks thousands of times a second:
    // the display connection is read at most once every kPumpInterval (a
    // read costs system calls even when nothing came), while what already
    // waits in SDL's own queue is taken on every call.
    void pump(InputQueue& queue) override {
        auto now = std::chrono::steady_clock::now();
        if (now - lastPump_ >= kPumpInterval) {
            lastPump_ = now;
            SDL_PumpEvents();
        }
        SDL_Event ev;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            Translate(ev, queue);
        }
    }

    void wake() override {
        SDL_Event ev{};
        ev.type = wakeEvent_;
        SDL_PushEvent(&ev);
    }

  private:
    int16_t Coord(int v) const { return static_cast<int16_t>(v / scale_); }

    void Translate(const SDL_Event& ev, InputQueue& queue) {
        InputEvent e{};
        e.modifiers = ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = InputEvent::Quit;
                break;
            case SDL_MOUSEMOTION:
                e.kind = InputEvent::MouseMove;
                e.x = Coord(ev.motion.x);
                e.y = Coord(ev.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.kind =
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
                e.x = Coord(ev.button.x);
                e.y = Coord(ev.button.y);
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    e.button = 0;
                } else if (ev.button.button == SDL_BUTTON_RIGHT) {
                    e.button = 1;
                } else if (ev.button.button == SDL_BUTTON_MIDDLE) {
                    e.button = 2;
                } else {
                    return;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
                e.vk = VirtualKeyOf(ev.key.keysym.sym);
                if (e.vk == 0) {
                    return;
                }
                break;
            case SDL_TEXTINPUT:
                // One Char event per character that Windows ANSI holds. A
                // character made with AltGr (the euro sign on many layouts)
                // is typed text, not an Alt shortcut.
                e.modifiers = TextModifiersOf(static_cast<Uint16>(SDL_GetModState()));
                for (char ch : AnsiOfUtf8(ev.text.text)) {
                    InputEvent c = e;
                    c.kind = InputEvent::Char;
                    c.ch = ch;
                    queue.push(c);
                }
                return;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    SDL_UpdateWindowSurface(window_);  // the surface keeps the picture
                }
                return;
            default:
                return;
        }
        queue.push(e);
    }

    // The screen's pixels as an SDL surface (no copy), made at the first
    // present: the framebuffer lives as long as the program.
    bool WrapScreen(const Surface& screen) {
        if (source_ == nullptr) {
            source_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(screen.row(0)),
                                                         screen.width, screen.height, 32,
                                                         screen.width * 4, SDL_PIXELFORMAT_RGB888);
        }
        return source_ != nullptr;
    }

    static constexpr auto kPumpInterval = std::chrono::milliseconds(4);

    SDL_Window* window_;
    SDL_Surface* source_ = nullptr;
    std::chrono::steady_clock::time_point lastPump_{};
    bool shownOnce_ = false;
    int scale_;
    Uint32 wakeEvent_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(int width, int height, int scale) {
    // SIGINT and SIGTERM keep their meaning, ending the program at once: SDL
    // would turn them into a quit event that a busy or modal loop never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface is the window system's own image (shared memory
    // on X11), not a texture drawn by a renderer: showing a small change
    // then costs a small copy, not a whole frame of a (software) GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "display: SDL cannot start (%s); running headless\n", SDL_GetError());
        return nullptr;
    }
    SDL_Window* w = SDL_CreateWindow("Corvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width * scale, height * scale, 0);
    Uint32 wake = SDL_RegisterEvents(1);
    if (w == nullptr || SDL_GetWindowSurface(w) == nullptr || wake == static_cast<Uint32>(-1)) {
        std::fprintf(stderr, "display: no SDL window (%s); running headless\n", SDL_GetError());
        if (w) {
            SDL_DestroyWindow(w);
        }
        SDL_Quit();
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && std::strcmp(driver, "x11") == 0) {
        WatchXConnection();
    }
    SDL_StartTextInput();
    return std::make_unique<SdlBackend>(w, scale, wake);
}

}  // namespace display
