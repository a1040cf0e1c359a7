// Runs a shell command for a test and returns what it wrote on standard
// output, with its exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace collecttest {

inline std::string ProgramOutput(const std::string& command, int* code = nullptr) {
    std::FILE* p = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (p != nullptr) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, p);
        if (n == 0) {
            break;
        }
        text.append(buffer, n);
    }
    int status = p != nullptr ? pclose(p) : -1;
    if (code != nullptr) {
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return text;
}

}  // namespace collecttest
