// A program run through the shell, as a user runs it: its exit code and
// what it wrote on its standard output and error, together.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace consoletest {

struct Outcome {
    int status = -1;  // the exit code; -1 when it did not exit
    std::string out;
};

inline Outcome Execute(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        r.out += buf;
    }
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace consoletest
