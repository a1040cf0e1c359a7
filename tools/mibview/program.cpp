// The program frame: BWCC and UTILW at start, the main window, whose
// creation runs the dialog, and the message loop. When the dialog ends, the
// program ends.
#include <cstdio>

#include "platform/bwcc/bwcc.h"
#include "platform/user/program/message_loop.h"
#include "tools/mibview/mibview.h"

namespace {
constexpr const char* kClassName = "Vantor DB Layer for Windows";
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR /*lpszCmdLine*/, int nCmdShow) {
    BWCCGetVersion();          // BWCC's "bordlg" and "BorBtn" for the dialog
    LoadLibrary("UTILW.DLL");  // "CustomDateTime"; kept for the program's life
    if (hPrevInstance == 0) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(0, IDI_APPLICATION);
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kClassName;
        RegisterClass(&wc);
    }
    HWND hwnd = CreateWindow(kClassName, "A Windows Vantor MIB Access Application",
                             WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, 0, 0, hInstance, nullptr);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    return program::RunMessageLoop();
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            auto instance = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
            if (DialogBox(instance, "MIBVIEW", hwnd, MIBVIEWDialog) == -1) {
                std::fprintf(stderr, "mibview: the dialog cannot be opened (is UTILW.DLL in %s?)\n",
                             ModuleDirectory().c_str());
                PostQuitMessage(1);
                return 0;
            }
            PostQuitMessage(0);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
