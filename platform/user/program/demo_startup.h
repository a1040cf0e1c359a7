// The start of the small demo programs: a command line of --screenshot FILE
// and the demo's own value options, and the library the demo shows.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win16types.h"

namespace program {

// An option of a demo that takes a value. `take` checks and keeps the value;
// when it is wrong, it says so on stderr and returns false.
struct ValueOption {
    std::string_view name;
    std::function<bool(const char* value)> take;
};

using UsagePrinter = void (*)(std::FILE* out);

// Reads the command line of demo `program`: -h or --help (the usage on
// stdout), --screenshot FILE (into `screenshot`) and `options`. An unknown
// option, or one without its value (a value never begins with "-"), is
// named on stderr above the usage.
// Returns the exit code when the program ends here (0 after the help, 2 for
// a bad command line), none when it goes on.
std::optional<int> ParseDemoCommandLine(int argc, char** argv, const char* program,
                                        UsagePrinter usage, const std::vector<ValueOption>& options,
                                        std::string& screenshot);

// Loads the library `dosName` from the module directory; 0, said on stderr
// with where it was looked for, when it cannot be loaded.
HINSTANCE LoadDemoLibrary(const char* program, const char* dosName);

}  // namespace program
