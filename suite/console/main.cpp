// corvane: the console of the Corvane suite. It opens the inventory store
// (a new default store gets the sample inventory), then its main window
// "Corvane Console" (on the SDL2 screen, or headless with
// CORVANE_DISPLAY=headless), and runs its message loop; the main window
// shows the store and offers the sample dialog, which lists its products.
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/vbrowse/vbrowse.h"
#include "import/import_command.h"
#include "platform/bwcc/bwcc.h"
#include "suite/console/console_session.h"
#include "suite/console/console_window.h"
#include "suite/console/sample_dialog.h"

namespace {

void Usage(FILE* out) {
    std::fputs(
        "usage: corvane [--store CONNECTION-TEXT [--seed]] [--no-sample] [--screenshot FILE.png]\n"
        "\n"
        "Opens the Corvane Console on the inventory store and, unless --no-sample is\n"
        "given, its sample dialog, which lists the store's products by title.\n"
        "\n"
        "  --store TEXT         the store to open: sqlite:PATH (or a plain file path),\n"
        "                       postgresql://... or \"host=... dbname=...\". Default: the\n"
        "                       SQLite file $XDG_DATA_HOME/corvane/inventory.db\n"
        "                       (~/.local/share/corvane/inventory.db), which gets the\n"
        "                       sample inventory when it is first created\n"
        "  --seed               add the sample inventory to the store if it holds no\n"
        "                       product (a store named with --store is never seeded\n"
        "                       otherwise)\n"
        "  --no-sample          open only the main window\n"
        "  --screenshot FILE    show the main window and the sample dialog, write the\n"
        "                       screen to FILE (PNG) once they are drawn, and exit\n"
        "  -h, --help           show this text\n"
        "\n"
        "A store that cannot be opened is reported, and the console opens without it.\n"
        "\n"
        "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
        "CORVANE_SCREENSHOT=FILE.png (the screen at exit), CORVANE_MODULE_DIR (where\n"
        "VBROWSE.DLL is found), XDG_DATA_HOME.\n",
        out);
}

struct Options {
    std::string store;  // empty: the default store
    bool seed = false;
    bool sample = true;
    std::string screenshot;
};

// Returns 0 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return -1;
        }
        if (arg == "--store" && i + 1 < argc) {
            o.store = argv[++i];
            if (o.store.empty()) {
                std::fprintf(stderr, "corvane: --store wants a connection text\n");
                return 2;
            }
        } else if (arg == "--seed") {
            o.seed = true;
        } else if (arg == "--no-sample") {
            o.sample = false;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "corvane: unknown or incomplete option '%s'\n\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    return 0;
}

void DrainQueue(HWND dialog) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (dialog && IsDialogMessage(dialog, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Shows the windows, lets them paint, and writes the screen.
int Screenshot(HINSTANCE inst, HWND main, const std::string& path) {
    HWND dialog = CreateDialog(inst, "SAMPLE", main, SampleDlgProc);
    if (dialog == 0) {
        std::fprintf(stderr, "corvane: the sample dialog could not be created\n");
        return 1;
    }
    DrainQueue(dialog);
    UpdateWindow(main);
    UpdateWindow(dialog);
    DrainQueue(dialog);
    bool ok = WriteScreenshot(path.c_str());
    DestroyWindow(dialog);
    DestroyWindow(main);
    DrainQueue(0);
    if (!ok) {
        std::fprintf(stderr, "corvane: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("corvane: wrote %s (%s display)\n", path.c_str(), DisplayBackendName());
    return 0;
}

StoreChoice ChosenStore(const Options& o) {
    if (o.store.empty()) {
        StoreChoice choice = DefaultStoreChoice();
        choice.seed = choice.seed || o.seed;
        return choice;
    }
    return {o.store, o.seed};
}

int RunConsole(const Options& options, ConsoleStore& store) {
    HINSTANCE inst = GetProgramInstance();
    FailureReport report =
        options.screenshot.empty() ? FailureReport::MessageBox : FailureReport::ErrorOutput;
    HWND main = StartConsole(inst, ChosenStore(options), store, report);
    if (main == 0) {
        return 1;
    }
    if (!options.screenshot.empty()) {
        return Screenshot(inst, main, options.screenshot);
    }
    if (options.sample) {
        PostMessage(main, WM_COMMAND, IDC_SAMPLE, 0);
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "import") == 0) {
        return RunImportCommand(argc - 1, argv + 1);
    }
    Options options;
    if (int code = Parse(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }
    BWCCGetVersion();  // the sample dialog is of BWCC's class "BORDLG"
    HINSTANCE browser = LoadLibrary("VBROWSE.DLL");  // its product list
    if (browser < HINSTANCE_ERROR) {
        std::fprintf(stderr, "corvane: cannot load VBROWSE.DLL from %s (error %u)\n",
                     ModuleDirectory().c_str(), browser);
        return 1;
    }
    ConsoleStore store;  // connected for the whole session
    int code = RunConsole(options, store);
    SetSessionStore(nullptr);
    store.Close();
    FreeLibrary(browser);
    return code;
}
