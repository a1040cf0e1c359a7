/*
 * Turns a demo's arguments into stored values or an exit code in one pass from left to right, and
 * loads its library, with failures named on stderr under the demo's name.
 */
#include "platform/user/program/demo_startup.h"

#include "platform/kernel/kernel.h"

namespace program {

std::optional<int> ParseDemoCommandLine(int argc, char** argv, const char* program,
                                        UsagePrinter usage, const std::vector<ValueOption>& options,
                                        std::string& screenshot) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        // A value never begins with "-": "--screenshot --items" is a
        // forgotten value, not a file named "--items".
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        // An empty string counts as a value, since its first character is the terminator and not
        // "-". The ++i steps over the value, so the loop does not read it as an option.
        if (arg == "--screenshot" && hasValue) {
            screenshot = argv[++i];
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& o : options) {
            if (o.name == arg) {
                option = &o;
            }
        }
        if (option != nullptr && hasValue) {
            if (!option->take(argv[++i])) {
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "%s: unknown or incomplete option '%s'\n\n", program, argv[i]);
        usage(stderr);
        return 2;
    }
    return std::nullopt;
}

HINSTANCE LoadDemoLibrary(const char* program, const char* dosName) {
    HINSTANCE module = LoadLibrary(dosName);
    // A result below HINSTANCE_ERROR is an error number and not a module, so it is printed and the
    // caller gets 0.
    if (module < HINSTANCE_ERROR) {
        std::fprintf(stderr, "%s: cannot load %s from %s (error %u)\n", program, dosName,
                     ModuleDirectory().c_str(), module);
        return 0;
    }
    return module;
}

}  // namespace program
