// The benchmarks answer -h and --help with their own text before the
// library's options.
#pragma once

#include <string_view>

namespace bench {

inline bool HelpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

}  // namespace bench
