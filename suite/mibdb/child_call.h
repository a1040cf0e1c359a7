// Runs work that calls a library we cannot trust with our process (one that
// may crash on its input) in a child process, and brings back what the work
// sent before it ended or died.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mibdb {

struct ChildOutcome {
    std::string sent;     // everything the work sent, even when it died on the way
    int signal = 0;       // the signal the child died of, or 0
    int exitCode = 0;     // its exit code when it ended on its own
    std::string failure;  // set when no child could be started
};

using Send = std::function<void(std::string_view)>;

// Forks; the child runs `work` (which sends its answer through the Send it
// is given) and ends without running this process's exit handlers. Call it
// while the process has one thread: a child of a threaded process may find
// a lock held for ever.
ChildOutcome RunInChild(const std::function<void(const Send&)>& work);

}  // namespace mibdb
