// corvane: the console of the Corvane suite. It opens its main window
// "Corvane Console" (on the SDL2 screen, or headless with
// CORVANE_DISPLAY=headless) and runs its message loop; for now the main
// window offers the sample dialog of the platform's controls.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bwcc/bwcc.h"
#include "suite/console/console_window.h"
#include "suite/console/sample_dialog.h"

namespace {

void Usage(FILE* out) {
    std::fputs(
        "usage: corvane [--no-sample] [--screenshot FILE.png]\n"
        "\n"
        "Opens the Corvane Console and, unless --no-sample is given, its sample dialog.\n"
        "\n"
        "  --no-sample          open only the main window\n"
        "  --screenshot FILE    show the main window and the sample dialog, write the\n"
        "                       screen to FILE (PNG) once they are drawn, and exit\n"
        "  -h, --help           show this text\n"
        "\n"
        "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
        "CORVANE_SCREENSHOT=FILE.png (the screen at exit), CORVANE_MODULE_DIR.\n",
        out);
}

struct Options {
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
        if (arg == "--no-sample") {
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }
    BWCCGetVersion();  // the sample dialog is of BWCC's class "BORDLG"
    HINSTANCE inst = GetProgramInstance();
    if (!RegisterConsoleClass(inst)) {
        std::fprintf(stderr, "corvane: cannot register the main window class\n");
        return 1;
    }
    HWND main = CreateConsoleWindow(inst);
    if (main == 0) {
        std::fprintf(stderr, "corvane: cannot create the main window\n");
        return 1;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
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
