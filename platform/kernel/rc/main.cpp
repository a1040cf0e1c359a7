// corvane-rc: compiles a Windows resource script (.rc) into C++ source that
// links the script's dialogs, string tables and bitmaps into a program or
// module of the platform.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/kernel/rc/compiler.h"

namespace {

const char kUsage[] =
    "usage: corvane-rc [-I DIR]... -o OUTPUT.cpp [--depfile OUTPUT.d] SCRIPT.rc\n"
    "\n"
    "Compiles a resource script (DIALOG, STRINGTABLE and BITMAP statements, with\n"
    "#include and #define) into C++ source that registers the resources with the\n"
    "kernel when the program or module that contains it is loaded.\n"
    "\n"
    "  -I DIR          also look for #include files in DIR\n"
    "  -o FILE         write the C++ source to FILE\n"
    "  --depfile FILE  write the files the script used, as a make dependency list\n"
    "  -h, --help      show this text\n";

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point, as on
    // a full disk, is reported too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong command line, 1 when compiling or writing fails, and 0 on success or after
// showing the help.
int main(int argc, char** argv) {
    std::vector<std::string> includeDirs;
    std::string output;
    std::string depfile;
    std::string input;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference: taking the value moves i onto it, so the loop does not read it
        // again as an option or script name.
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvane-rc: %s needs a value\n%s", option, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "-I") {
            includeDirs.push_back(value("-I"));
        } else if (arg.rfind("-I", 0) == 0) {
            // The joined form: -Iinc adds inc. The exact "-I" is tested first, since it would
            // match this prefix too and add an empty directory.
            includeDirs.push_back(arg.substr(2));
        } else if (arg == "-o") {
            output = value("-o");
        } else if (arg == "--depfile") {
            depfile = value("--depfile");
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "corvane-rc: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else if (input.empty()) {
            input = arg;
        } else {
            std::fprintf(stderr, "corvane-rc: only one script at a time\n%s", kUsage);
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const corvane::rc::CompiledScript compiled = corvane::rc::CompileScript(input, includeDirs);
        // The source text is complete before WriteFile opens the output, so an error in the script
        // throws without a partly written file.
        if (!WriteFile(output, corvane::rc::GenerateSource(compiled, input))) {
            std::fprintf(stderr, "corvane-rc: cannot write %s\n", output.c_str());
            return 1;
        }
        if (!depfile.empty() &&
            !WriteFile(depfile, corvane::rc::GenerateDepfile(compiled, output))) {
            std::fprintf(stderr, "corvane-rc: cannot write %s\n", depfile.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // An RcError already starts with its place or with "error:", so no program name is put in
        // front.
        std::fprintf(stderr, "%s\n", e.what());
        // This also removes the output of an earlier run, so a failed compile does not leave an
        // old result that looks current.
        std::remove(output.c_str());  // no half-made output for the build to trust
        return 1;
    }
    return 0;
}
