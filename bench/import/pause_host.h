// The import driver's host for the import benchmarks: no screen, no
// messages waiting, never cancelled, and every stretch the window would go
// unanswered timed. The driver offers a dispatch chance before every block
// and between the pieces of a long step; the pauses counted are those from
// the import's start to the first chance, between two chances, and from
// the last chance to the import's end, so no step escapes the count.
#pragma once

#include <algorithm>
#include <chrono>

#include "bench/common/quiet_import_host.h"

namespace bench {

class PauseTimingHost : public QuietImportHost {
  public:
    using Clock = std::chrono::steady_clock;

    // Call at the import's start and at its end (after ImportFile returns).
    void Start() { last_ = Clock::now(); }
    void End() { Note(Clock::now()); }

    bool DispatchWaitingMessage(ImportPause&) override {
        Note(Clock::now());
        ++offers_;
        return false;
    }

    double LongestPauseMicroseconds() const {
        return std::chrono::duration<double, std::micro>(longest_).count();
    }
    long Offers() const { return offers_; }

  private:
    void Note(Clock::time_point now) {
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    Clock::time_point last_ = Clock::now();
    Clock::duration longest_{};
    long offers_ = 0;
};

}  // namespace bench
