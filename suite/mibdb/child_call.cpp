// The child gets the default action for the signals of a fault, so that a
// crash ends it at once instead of running a crash handler of this process
// (a sanitizer's report, a debugger hook) inside the child.
#include "suite/mibdb/child_call.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace mibdb {
namespace {

void WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the parent is gone: nothing left to tell
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void RunChild(int fd, const std::function<void(const Send&)>& work) {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigaction(sig, &action, nullptr);
    }
    work([fd](std::string_view data) { WriteAll(fd, data); });
    close(fd);
    _exit(0);
}

}  // namespace

ChildOutcome RunInChild(const std::function<void(const Send&)>& work) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        outcome.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    pid_t child = fork();
    if (child < 0) {
        outcome.failure = std::string("cannot start a process: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], work);
    }
    close(fds[1]);
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        outcome.sent.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace mibdb
