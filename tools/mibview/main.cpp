// mibview: the MIB browser. Shows the MIB that MIBDB describes (the MIB of
// this system unless --mib names a MIB file) in the dialog "Query by MIB".
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/dos/conio.h"
#include "suite/cli/command_line.h"
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/mibview.h"
#include "tools/mibview/start_actions.h"

namespace {

struct Options {
    std::string mib;
    std::string smi;
    std::string root;
    StartActions actions;
};

// Returns -1 to go on, or the exit code (0 after --help, 2 for bad options).
int Parse(int argc, char** argv, Options& o) {
    CLI::App app{
        "Browses the MIB of the database layer as a tree of objects, fields and\n"
        "enumerated values: double-click a line marked \"+\" to open it, again to close\n"
        "it; the outline button opens every line, the lines button closes them all.",
        "mibview"};
    auto* mib = app.add_option("--mib", o.mib,
                               "the MIB file to show (format: suite/mibdb/README.md);\n"
                               "default: the MIB of this system, built into MIBDB")
                    ->option_text("FILE")
                    ->check(NotAnOption());
    auto* smi = app.add_option("--smi", o.smi,
                               "SMIv2 modules to show instead (names on libsmi's path, or\n"
                               "files, separated by commas), with --root")
                    ->option_text("MODULE[,MODULE...]")
                    ->check(NotAnOption())
                    ->excludes(mib);
    auto* root = app.add_option("--root", o.root,
                                "with --smi: the node (name or number) whose subtree is shown;\n"
                                "objects are numbered from it, and nodes that do not fit 8\n"
                                "components of 1 to 255 are counted")
                     ->option_text("OID")
                     ->check(NotAnOption())
                     ->needs(smi);
    smi->needs(root);
    app.add_option("--open", o.actions.open, "open the object OID (as 1.11) when the dialog starts")
        ->option_text("OID")
        ->check(NotAnOption());
    app.add_option("--screenshot", o.actions.screenshot,
                   "write the screen to FILE (PNG) once the dialog is drawn, and exit")
        ->option_text("FILE.png")
        ->check(NotAnOption());
    app.footer(
        "Environment: CORVANE_MODULE_DIR (where UTILW.DLL is found; default: the build's\n"
        "modules folder), CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n.");
    return ParseCommandLine(app, argc, argv);
}

// A message that quotes a file (its name, a line of it): on a terminal the
// bytes that would control it show as ".".
void Say(const char* text, const char* after = "") {
    std::fputs("mibview: ", stderr);
    fputdata(stderr, text, static_cast<unsigned>(std::strlen(text)));
    std::fprintf(stderr, "%s\n", after);
}

// Makes the MIB the options name the MIB in use; false after saying why not.
bool OpenMib(const Options& o) {
    char error[512];
    if (!o.mib.empty() && MibOpen(o.mib.c_str(), error, sizeof error) != MIB_OK) {
        Say(error);
        return false;
    }
    if (!o.smi.empty()) {
        DWORD notShown = 0;
        if (MibOpenSmi(o.smi.c_str(), o.root.c_str(), error, sizeof error, &notShown) != MIB_OK) {
            Say(error);
            return false;
        }
        if (error[0] != '\0') {
            Say(error, "; what hangs from them may be missing");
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
    try {
        if (int code = Parse(argc, argv, options); code >= 0) {
            return code;
        }
    } catch (const std::exception& e) {  // out of memory
        std::fprintf(stderr, "mibview: %s\n", e.what());
        return 1;
    }
    if (!OpenMib(options)) {
        return 1;
    }
    if (long objects = MibObjectCount(); objects > kMaxMibLines) {
        std::fprintf(stderr,
                     "mibview: the MIB has %ld objects, more than the %d lines the list holds: the "
                     "first %d are shown, and opening one of them fails while the list is full\n",
                     objects, kMaxMibLines, kMaxMibLines);
    }
    SetStartActions(options.actions);
    char commandLine[] = "";
    int code = WinMain(GetProgramInstance(), 0, commandLine, SW_SHOWNORMAL);
    // The frame ends with 0 whatever ended the dialog; a failure box or a
    // start action that failed makes it 1 here, for scripts that check.
    if (code == 0 && (StartActionsFailed() || MibDialogEnding())) {
        code = 1;
    }
    return code;
}
