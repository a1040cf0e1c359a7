/*
 * Checks option values and turns the outcome of a parse into an exit code. CLI11 takes an empty
 * string from a validator as acceptance and any other as the error text.
 */
#include "suite/cli/command_line.h"

#include <string>

NotAnOption::NotAnOption() {
    name_ = "NOT-AN-OPTION";
    func_ = [](const std::string& value) -> std::string {
        if (value.empty()) {
            return "wants a value";
        }
        if (value[0] == '-') {
            return "wants a value, not the option '" + value +
                   "' (a name that begins with '-' is written ./" + value + ")";
        }
        return {};
    };
}

int ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return -1;
}
