/*
 * Passes input events between threads in arrival order, with one mutex around the deque. A push
 * wakes one waiter, which tests the deque again, so a spurious wakeup yields no event. A timeout
 * of 0 takes only what is already queued.
 */
#include "platform/display/input_queue.h"

#include <chrono>

namespace display {

void InputQueue::push(const InputEvent& e) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(e);
    }
    ready_.notify_one();
}

bool InputQueue::pop(InputEvent& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (events_.empty()) {
        return false;
    }
    e = events_.front();
    events_.pop_front();
    return true;
}

bool InputQueue::wait(InputEvent& e, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto has = [this] { return !events_.empty(); };
    if (timeout_ms < 0) {
        ready_.wait(lock, has);
    } else if (!ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms), has)) {
        return false;
    }
    e = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace display
