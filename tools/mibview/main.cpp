// mibview: the MIB browser. Shows the MIB that MIBDB describes (the MIB of
// this system unless --mib names a MIB file) in the dialog "Query by MIB".
#include <cstdio>
#include <string>

#include "tools/mibview/mibview.h"
#include "tools/mibview/start_actions.h"

namespace {

void Usage(FILE* out) {
    std::fputs(
        "usage: mibview [--mib FILE | --smi MODULE[,MODULE...] --root OID] [--open OID]\n"
        "               [--screenshot FILE.png]\n"
        "\n"
        "Browses the MIB of the database layer as a tree of objects, fields and\n"
        "enumerated values: double-click a line marked \"+\" to open it, again to close\n"
        "it; the outline button opens every line, the lines button closes them all.\n"
        "\n"
        "  --mib FILE         the MIB file to show (format: suite/mibdb/README.md);\n"
        "                     default: the MIB of this system, built into MIBDB\n"
        "  --smi MODULES      SMIv2 modules to show instead (names on libsmi's path, or\n"
        "                     files), with --root: the node (name or number) whose\n"
        "                     subtree is shown; objects are numbered from it, and nodes\n"
        "                     that do not fit 8 components of 1 to 255 are counted\n"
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
    std::string smi;
    std::string root;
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
        } else if (arg == "--smi" && hasValue) {
            o.smi = argv[++i];
        } else if (arg == "--root" && hasValue) {
            o.root = argv[++i];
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
    if (o.smi.empty() != o.root.empty() || (!o.smi.empty() && !o.mib.empty())) {
        std::fputs("mibview: --smi and --root go together, and not with --mib\n", stderr);
        return 2;
    }
    return -1;
}

// Makes the MIB the options name the MIB in use; false after saying why not.
bool OpenMib(const Options& o) {
    char error[512];
    if (!o.mib.empty() && MibOpen(o.mib.c_str(), error, sizeof error) != MIB_OK) {
        std::fprintf(stderr, "mibview: %s\n", error);
        return false;
    }
    if (!o.smi.empty()) {
        DWORD notShown = 0;
        if (MibOpenSmi(o.smi.c_str(), o.root.c_str(), error, sizeof error, &notShown) != MIB_OK) {
            std::fprintf(stderr, "mibview: %s\n", error);
            return false;
        }
        if (notShown > 0) {
            std::fprintf(stderr,
                         "mibview: %lu nodes under %s do not fit identifiers of 8 components of "
                         "1 to 255 and are not shown\n",
                         static_cast<unsigned long>(notShown), o.root.c_str());
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) {
        return code;
    }
    if (!OpenMib(options)) {
        return 1;
    }
    SetStartActions(options.actions);
    char commandLine[] = "";
    return WinMain(GetProgramInstance(), 0, commandLine, SW_SHOWNORMAL);
}
