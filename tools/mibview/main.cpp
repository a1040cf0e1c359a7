// mibview: the MIB browser. Shows the MIB that MIBDB describes (the MIB of
// this system unless --mib names a MIB file) in the dialog "Query by MIB".
#include <cstdio>
#include <string>

#include "tools/mibview/mibview.h"
#include "tools/mibview/start_actions.h"

namespace {

void Usage(FILE* out) {
    std::fputs(
        "usage: mibview [--mib FILE] [--open OID] [--screenshot FILE.png]\n"
        "\n"
        "Browses the MIB of the database layer as a tree of objects, fields and\n"
        "enumerated values: double-click a line marked \"+\" to open it, again to close\n"
        "it; the outline button opens every line, the lines button closes them all.\n"
        "\n"
        "  --mib FILE         the MIB file to show (format: suite/mibdb/README.md);\n"
        "                     default: the MIB of this system, built into MIBDB\n"
        "  --open OID         open the object OID (as 1.11) when the dialog starts\n"
        "  --screenshot FILE  write the screen to FILE (PNG) once the dialog is drawn,\n"
        "                     and exit\n"
        "  -h, --help         show this text\n"
        "\n"
        "Environment: CORVANE_MODULE_DIR (where UTILW.DLL is found; default: the build's\n"
        "modules folder), CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n.\n",
        out);
}

struct Options {
    std::string mib;
    StartActions actions;
};

// Returns -1 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--mib" && hasValue) {
            o.mib = argv[++i];
        } else if (arg == "--open" && hasValue) {
            o.actions.open = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            o.actions.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "mibview: unknown or incomplete option '%s'\n\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) {
        return code;
    }
    if (!options.mib.empty()) {
        char error[512];
        if (MibOpen(options.mib.c_str(), error, sizeof error) != MIB_OK) {
            std::fprintf(stderr, "mibview: %s\n", error);
            return 1;
        }
    }
    SetStartActions(options.actions);
    char commandLine[] = "";
    return WinMain(GetProgramInstance(), 0, commandLine, SW_SHOWNORMAL);
}
