// import-demo: the import's progress dialog at a chosen percentage over a
// plain owner window, on the screen or written as a headless picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "import/cancel_dialog.h"
#include "import/window_import.h"

namespace {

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

void Drain(HWND dialog) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int percent = 50;
    std::string file = "ws-0042.kvd";
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--percent" && i + 1 < argc) {
            percent = std::atoi(argv[++i]);
        } else if (arg == "--file" && i + 1 < argc) {
            file = argv[++i];
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            Usage(stderr);
            return 2;
        }
    }
    HINSTANCE inst = GetProgramInstance();
    HIMPORTINSTANCE = inst;
    WNDCLASS wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = inst;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "ImportDemoOwner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindow("ImportDemoOwner", "Corvane Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                     480, 300, 0, 0, inst, nullptr);
    HWND dialog = CreateDialogParam(inst, "CancelDlg", owner, CancelDlgProc, MAKELONG(owner, 0));
    if (owner == 0 || dialog == 0) {
        std::fprintf(stderr, "import-demo: the windows could not be made\n");
        return 1;
    }
    SetDlgItemText(dialog, IDC_FILENAME, file.c_str());
    SendMessage(dialog, WM_USER, static_cast<WPARAM>(percent), 0);
    if (!screenshot.empty()) {
        Drain(dialog);
        UpdateWindow(owner);
        UpdateWindow(dialog);
        Drain(dialog);
        bool ok = WriteScreenshot(screenshot.c_str());
        DestroyWindow(owner);
        Drain(0);
        if (!ok) {
            std::fprintf(stderr, "import-demo: cannot write %s\n", screenshot.c_str());
            return 1;
        }
        return 0;
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return 0;
}
