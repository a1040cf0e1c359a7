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
#include "platform/user/program/demo_startup.h"
#include "platform/user/program/window_picture.h"
#include "platform/user/user.h"

namespace {

// Ids the code looks up in the BROWSEDEMO dialog, so its template must use the same numbers.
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

// Shared by the command line, which sets the count, and the dialog procedure, which moves the
// cursor with each item delivered.
GeneratedOwner g_owner;

// --items N: a number up to 4294967295.
bool TakeItems(const char* value) {
    const std::string text = value;
    char* end = nullptr;
    const unsigned long long items = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the result, hence the test for '-'. A leftover such
    // as the x in "12x" shows up at end, and a number too big for the type comes back as its
    // maximum and fails the range test.
    if (text.empty() || *end != '\0' || text[0] == '-' || items > 0xFFFFFFFFull) {
        std::fprintf(stderr, "vbrowse-demo: --items wants a number up to 4294967295\n");
        return false;
    }
    g_owner.count = static_cast<DWORD>(items);
    return true;
}

void ShowItem(HWND dialog, const char* what, const VLBITEM& item) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s (data %lu)", what, item.text,
                  static_cast<unsigned long>(item.data));
    SetDlgItemText(dialog, kStatusId, text);
}

// The dialog is the control's parent and so its owner. VLB_RESET sends VLBN_GETFIRST and
// VLBN_GETNEXT back into this procedure while WM_INITDIALOG is still being handled, so the default
// branch must be ready to answer by then.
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
            // Other messages can carry a nonzero lParam too; Answer switches on the message and
            // returns false for those without reading the item.
            if (lParam != 0 && g_owner.Answer(msg, *VlbItemOf(lParam))) {
                return TRUE;
            }
            return FALSE;
    }
}

int TakeScreenshot(const std::string& path) {
    // CreateDialog returns once the dialog is made, whereas DialogBox would wait for the user; the
    // first page is already requested during WM_INITDIALOG.
    HWND dialog = CreateDialog(GetProgramInstance(), "BROWSEDEMO", 0, DemoDlgProc);
    if (dialog == 0) {
        std::fprintf(stderr, "vbrowse-demo: the dialog could not be made\n");
        return 1;
    }
    if (!program::WritePictureOf(dialog, path.c_str())) {
        return 1;
    }
    std::printf("%s: the %s screen\n", path.c_str(), DisplayBackendName());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_owner.count = 10'000'000;  // unless --items says otherwise
    std::string screenshot;
    if (auto rc = program::ParseDemoCommandLine(argc, argv, "vbrowse-demo", Usage,
                                                {{"--items", TakeItems}}, screenshot)) {
        return *rc;
    }
    BWCCGetVersion();  // the "BORDLG" dialog class
    // Loading the module registers the control's window class, so this must come before either way
    // of making the dialog, and the module stays loaded until both are done.
    HINSTANCE module = program::LoadDemoLibrary("vbrowse-demo", "VBROWSE.DLL");
    if (module == 0) {
        return 1;
    }
    int rc = 0;
    if (!screenshot.empty()) {
        rc = TakeScreenshot(screenshot);
    } else if (DialogBox(GetProgramInstance(), "BROWSEDEMO", 0, DemoDlgProc) == -1) {
        std::fprintf(stderr, "vbrowse-demo: the dialog could not be made\n");
        rc = 1;
    }
    FreeLibrary(module);
    return rc;
}
