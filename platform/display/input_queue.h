// The thread-safe queue of input events shared by real and scripted input.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/display/display.h"

namespace display {

class InputQueue {
  public:
    void push(const InputEvent& e);
    bool pop(InputEvent& e);
    // Waits until an event arrives or the timeout passes (-1: forever).
    bool wait(InputEvent& e, int timeout_ms);

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<InputEvent> events_;
};

}  // namespace display
