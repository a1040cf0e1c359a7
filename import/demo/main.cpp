// import-demo: the import's progress dialog at a chosen percentage over a
// plain owner window, on the screen or written as a headless picture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/cancel_dialog.h"
#include "import/window_import.h"
#include "platform/user/program/demo_startup.h"
#include "platform/user/program/message_loop.h"
#include "platform/user/program/window_picture.h"

namespace {

// Destroying the owner posts the quit message that ends the message loop. Destroying the dialog
// alone does not come through here.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Usage(std::FILE* out) {
    std::fputs(
        "usage: import-demo [--percent N] [--file NAME] [--screenshot FILE.png]\n"
        "\n"
        "Shows the import's progress dialog at N percent (default 50) with NAME as\n"
        "the file being read, over an owner window; with --screenshot writes the\n"
        "screen to FILE once drawn and exits.\n",
        out);
}

// What the dialog shows: --percent N and --file NAME.
int g_percent = 50;
std::string g_file = "ws-0042.kvd";

// Accepts any text: atoi reads the leading digits, so "75x" gives 75 and "abc" gives 0.
bool TakePercent(const char* value) {
    g_percent = std::atoi(value);
    return true;
}

bool TakeFile(const char* value) {
    g_file = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    // A result that holds a value ends the program with that code before any window is made, even
    // when the code is 0.
    if (auto rc = program::ParseDemoCommandLine(argc, argv, "import-demo", Usage,
                                                {{"--percent", TakePercent}, {"--file", TakeFile}},
                                                screenshot)) {
        return *rc;
    }
    HINSTANCE inst = GetProgramInstance();
    HIMPORTINSTANCE = inst;
    WNDCLASS wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = inst;
    // A class background may be a system colour index plus one; the one keeps index 0 distinct
    // from a null brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "ImportDemoOwner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindow("ImportDemoOwner", "Corvane Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                     480, 300, 0, 0, inst, nullptr);
    // The low word of the parameter carries the owner's handle, which WM_INITDIALOG stores and
    // disables. That message also resets the percentage to 0, so the percentage can only be sent
    // afterwards.
    HWND dialog = CreateDialogParam(inst, "CancelDlg", owner, CancelDlgProc, MAKELONG(owner, 0));
    if (owner == 0 || dialog == 0) {
        std::fprintf(stderr, "import-demo: the windows could not be made\n");
        return 1;
    }
    SetDlgItemText(dialog, IDC_FILENAME, g_file.c_str());
    // The dialog paints before this call returns, so the picture below already shows the bar. At
    // 50 percent, a bar 200 wide starting at x 10 changes colour at 10 + 200 * 50 / 100 = 110.
    SendMessage(dialog, WM_USER, static_cast<WPARAM>(g_percent), 0);
    if (!screenshot.empty()) {
        if (!program::WritePictureOf(owner, screenshot.c_str())) {
            std::fprintf(stderr, "import-demo: cannot write %s\n", screenshot.c_str());
            return 1;
        }
        return 0;
    }
    // Cancel enables the owner again and destroys only the dialog, so the owner must still be
    // closed to leave the loop.
    program::RunMessageLoop(dialog);
    return 0;
}
