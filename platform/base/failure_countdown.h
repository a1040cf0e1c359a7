// The countdown behind the test seams that make a chosen allocation, lock,
// GDI object or window fail: Set(n) makes the n-th Spend() from now answer
// true (1 = the next one); 0 turns it off. Safe to use from any thread.
#pragma once

#include <atomic>

class FailureCountdown {
  public:
    void Set(int n) { left_ = n < 0 ? 0 : n; }
    // True when this call is the chosen one; the countdown is then spent.
    bool Spend() {
        int n = left_.load();
        while (n > 0) {
            if (left_.compare_exchange_weak(n, n - 1)) {
                return n == 1;
            }
        }
        return false;
    }

  private:
    std::atomic<int> left_{0};
};
