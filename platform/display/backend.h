// A way of showing the screen and taking input: headless or an SDL2 window.
#pragma once

#include <memory>

#include "platform/display/input_queue.h"
#include "platform/gdi/surface.h"

namespace display {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Shows the rectangle of the screen that changed.
    virtual void present(const Surface& screen, const RECT& dirty) = 0;
    // Waits for input (moving what arrives into the queue) and takes one event.
    virtual bool wait(InputQueue& queue, InputEvent& e, int timeout_ms) = 0;
    // Takes what is pending without waiting.
    virtual void pump(InputQueue& queue) = 0;
    // Wakes a waiting wait() after an event was queued from another thread.
    virtual void wake() = 0;
    // How often the screen can show a new picture (its refresh rate).
    virtual int refreshHz() const { return 60; }
};

class HeadlessBackend : public Backend {
  public:
    const char* name() const override { return "headless"; }
    void present(const Surface&, const RECT&) override {}
    bool wait(InputQueue& queue, InputEvent& e, int timeout_ms) override {
        return queue.wait(e, timeout_ms);
    }
    void pump(InputQueue&) override {}
    void wake() override {}
};

// The SDL2 window; null when no window can be opened.
std::unique_ptr<Backend> MakeSdlBackend(int width, int height, int scale);

}  // namespace display
