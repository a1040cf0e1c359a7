// The SDL2 window: shows the screen scaled by an integer factor and turns
// mouse and keyboard into input events. Waiting uses SDL_WaitEventTimeout,
// so an idle program does not spin.
#include <SDL.h>

#include <cstdio>

#include "platform/display/backend.h"
#include "platform/display/sdl_keys.h"
#include "platform/display/text_input.h"

namespace display {
namespace {

class SdlBackend : public Backend {
  public:
    SdlBackend(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, int scale, Uint32 wakeEvent)
        : window_(w), renderer_(r), texture_(t), scale_(scale), wakeEvent_(wakeEvent) {}
    ~SdlBackend() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override { return "sdl"; }

    void present(const Surface& screen, const RECT& dirty) override {
        SDL_Rect r{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
        if (r.w > 0 && r.h > 0) {
            const uint32_t* first = screen.row(r.y) + r.x;
            SDL_UpdateTexture(texture_, &r, first, screen.width * 4);
        }
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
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
            }
        }
    }

    void pump(InputQueue& queue) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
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
                    SDL_RenderClear(renderer_);
                    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
                    SDL_RenderPresent(renderer_);
                }
                return;
            default:
                return;
        }
        queue.push(e);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    int scale_;
    Uint32 wakeEvent_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(int width, int height, int scale) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "display: SDL cannot start (%s); running headless\n", SDL_GetError());
        return nullptr;
    }
    SDL_Window* w = SDL_CreateWindow("Corvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width * scale, height * scale, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (r == nullptr && w != nullptr) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_Texture* t =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height)
          : nullptr;
    Uint32 wake = SDL_RegisterEvents(1);
    if (t == nullptr || wake == static_cast<Uint32>(-1)) {
        std::fprintf(stderr, "display: no SDL window (%s); running headless\n", SDL_GetError());
        if (t) {
            SDL_DestroyTexture(t);
        }
        if (r) {
            SDL_DestroyRenderer(r);
        }
        if (w) {
            SDL_DestroyWindow(w);
        }
        SDL_Quit();
        return nullptr;
    }
    SDL_StartTextInput();
    return std::make_unique<SdlBackend>(w, r, t, scale, wake);
}

}  // namespace display
