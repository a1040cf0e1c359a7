// An X server of a test's or benchmark's own: Xvfb on the first free
// display, with its display name read from the server once it is up.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace wintest {

struct StartedX {
    pid_t pid = -1;       // the server, or -1 when none could be started
    std::string display;  // ":N", empty when the server did not come up
};

inline StartedX StartPrivateX() {
    StartedX x;
    int fds[2];
    if (pipe(fds) != 0) {
        return x;
    }
    x.pid = fork();
    if (x.pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number and a newline, not always in
    // one piece: a name is taken only up to the newline.
    std::string number;
    char c = 0;
    while (x.pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (!number.empty() && c == '\n') {
        x.display = ":" + number;
    }
    return x;
}

}  // namespace wintest
