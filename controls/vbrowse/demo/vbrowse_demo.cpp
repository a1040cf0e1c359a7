// vbrowse-demo: the virtual list box over ten million computed items, in a
// real window. Selecting a line shows it below the list; a double click tells
// which item it was.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/vbrowse/demo/generated_owner.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/bwcc/bwcc.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

constexpr int kBrowserId = 101;
constexpr int kStatusId = 102;

void Usage(FILE* out) {
    std::fputs(
        "usage: vbrowse-demo [--items N] [--screenshot FILE.png]\n"
        "\n"
        "Opens a dialog with the virtual browser list box over N computed items\n"
        "(default 10000000) named 0000000000, 0000000001, ...\n"
        "\n"
        "  --items N            how many items the owner has (0 to 4294967295)\n"
        "  --screenshot FILE    draw the dialog, write the screen to FILE (PNG) and exit\n"
        "  -h, --help           show this text\n"
        "\n"
        "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
        "CORVANE_MODULE_DIR (where VBROWSE.DLL is found).\n",
        out);
}

struct Options {
    unsigned long long items = 10'000'000;
    std::string screenshot;
};

// 0 to go on, otherwise the exit code (-1: help shown).
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return -1;
        }
        if (arg == "--items" && i + 1 < argc) {
            char* end = nullptr;
            std::string value = argv[++i];
            o.items = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || value[0] == '-' || o.items > 0xFFFFFFFFull) {
                std::fprintf(stderr, "vbrowse-demo: --items wants a number up to 4294967295\n");
                return 2;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "vbrowse-demo: unknown or incomplete option '%s'\n\n",
                         arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    return 0;
}

GeneratedOwner g_owner;

void ShowItem(HWND dialog, const char* what, const VLBITEM& item) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s (data %lu)", what, item.text,
                  static_cast<unsigned long>(item.data));
    SetDlgItemText(dialog, kStatusId, text);
}

BOOL DemoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessage(dialog, kBrowserId, VLB_RESET, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDCANCEL || wParam == IDOK) {
                EndDialog(dialog, 0);
            }
            return TRUE;
        case VLBN_SELCHANGE:
            ShowItem(dialog, "Selected", *VlbItemOf(lParam));
            return TRUE;
        case VLBN_DBLCLK:
            ShowItem(dialog, "Double-clicked", *VlbItemOf(lParam));
            return TRUE;
        default:
            if (lParam != 0 && g_owner.Answer(msg, *VlbItemOf(lParam))) {
                return TRUE;
            }
            return FALSE;
    }
}

int TakeScreenshot(const std::string& path) {
    HWND dialog = CreateDialog(GetProgramInstance(), "BROWSEDEMO", 0, DemoDlgProc);
    if (dialog == 0) {
        std::fprintf(stderr, "vbrowse-demo: the dialog could not be made\n");
        return 1;
    }
    UpdateWindow(dialog);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    bool written = WriteScreenshot(path.c_str());
    if (written) {
        std::printf("%s: the %s screen\n", path.c_str(), DisplayBackendName());
    }
    DestroyWindow(dialog);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int rc = Parse(argc, argv, options); rc != 0) {
        return rc < 0 ? 0 : rc;
    }
    g_owner.count = static_cast<DWORD>(options.items);
    BWCCGetVersion();  // the "BORDLG" dialog class
    HINSTANCE module = LoadLibrary("VBROWSE.DLL");
    if (module < HINSTANCE_ERROR) {
        std::fprintf(stderr, "vbrowse-demo: cannot load VBROWSE.DLL from %s (error %u)\n",
                     ModuleDirectory().c_str(), module);
        return 1;
    }
    int rc = 0;
    if (!options.screenshot.empty()) {
        rc = TakeScreenshot(options.screenshot);
    } else if (DialogBox(GetProgramInstance(), "BROWSEDEMO", 0, DemoDlgProc) == -1) {
        std::fprintf(stderr, "vbrowse-demo: the dialog could not be made\n");
        rc = 1;
    }
    FreeLibrary(module);
    return rc;
}
