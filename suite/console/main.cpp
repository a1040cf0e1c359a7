// corvane: the console of the Corvane suite. It opens the inventory store
// (a new default store gets the sample inventory), then its main window
// "Corvane Console" (on the SDL2 screen, or headless with
// CORVANE_DISPLAY=headless), and runs its message loop. `corvane report`
// writes who has what without a window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "import/import_command.h"
#include "platform/bwcc/bwcc.h"
#include "suite/console/console_session.h"
#include "suite/console/options.h"
#include "suite/console/report.h"
#include "suite/console/screenshot.h"

namespace {

constexpr char kDescription[] =
    "Opens the Corvane Console on the inventory store: the workstations of the\n"
    "inventory, the status of the store, and a toolbar that reaches every function\n"
    "(product and vendor lists, new records, records by identifier, the file list,\n"
    "file association rules, import, the MIB browser, the report, quick help on F1).\n"
    "A store that cannot be opened is reported, and the console opens without it;\n"
    "a store file named with --store must exist (or be made with --seed).";

constexpr char kFooter[] =
    "Commands:\n"
    "  corvane import [--store TEXT] FILE.kvd...\n"
    "                       imports workstation data files (corvane import --help)\n"
    "  corvane report [--store TEXT] [--format csv|html] [--product TITLE |\n"
    "                 --workstation NAME] [--by-workstation] [-o FILE]\n"
    "                       who has what (corvane report --help)\n"
    "\n"
    "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
    "CORVANE_SCREENSHOT=FILE.png (the screen at exit), CORVANE_MODULE_DIR (where\n"
    "the suite's modules are found), XDG_DATA_HOME.";

struct Options {
    std::string store;  // empty: the default store
    bool seed = false;
    std::string screenshot;
    std::string show;
};

// Returns -1 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    CLI::App app{kDescription, "corvane"};
    AddStoreOptions(app, o.store, o.seed);
    auto* shot = app.add_option("--screenshot", o.screenshot,
                                "show the console, write the screen to FILE (PNG) once it is\n"
                                "drawn, and exit")
                     ->option_text("FILE")
                     ->check(NotAnOption());
    app.add_option("--show", o.show,
                   "with --screenshot: open this first (" + ScreenshotSubjects() + ")")
        ->option_text("WHAT")
        ->check(CLI::IsMember(ScreenshotSubjectList()))
        ->needs(shot);
    app.footer(kFooter);
    return ParseCommandLine(app, argc, argv);
}

int RunConsole(const Options& options) {
    StoreChoice choice = ChosenStore(options.store, options.seed);
    if (std::string missing = MissingStoreFile(choice); !missing.empty()) {
        std::fprintf(stderr, "corvane: no such store: %s (--seed makes a new one)\n",
                     missing.c_str());
        return 1;
    }
    BWCCGetVersion();  // the console's dialogs are of BWCC's class "BORDLG"
    HINSTANCE browser = LoadLibrary("VBROWSE.DLL");  // the workstation and record lists
    if (browser < HINSTANCE_ERROR) {
        std::fprintf(stderr, "corvane: cannot load VBROWSE.DLL from %s (error %u)\n",
                     ModuleDirectory().c_str(), browser);
        return 1;
    }
    int code = 1;
    {
        ConsoleStore store;  // connected for the whole session
        FailureReport report =
            options.screenshot.empty() ? FailureReport::MessageBox : FailureReport::ErrorOutput;
        HWND main = StartConsole(GetProgramInstance(), choice, store, report);
        if (main != 0) {
            code = options.screenshot.empty() ? RunConsoleLoop(main)
                                              : Screenshot(main, options.show, options.screenshot);
        }
        EndConsole();
    }
    FreeLibrary(browser);
    return code;
}

int Main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        return ReportMain(argc - 1, argv + 1);
    }
    if (argc > 1 && std::strcmp(argv[1], "import") == 0) {
        return RunImportCommand(argc - 1, argv + 1);
    }
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) {
        return code;
    }
    return RunConsole(options);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {  // out of memory, mostly
        std::fprintf(stderr, "corvane: %s\n", e.what());
        return 1;
    }
}
