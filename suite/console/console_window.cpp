#include "suite/console/console_window.h"

#include "suite/console/sample_dialog.h"

namespace {

constexpr char kClassName[] = "CorvaneConsole";

LRESULT CALLBACK ConsoleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
            CreateWindow("STATIC", "Corvane desktop management", WS_CHILD | WS_VISIBLE | SS_LEFT,
                         16, 16, 300, 20, hwnd, static_cast<HMENU>(-1), inst, nullptr);
            CreateWindow("BUTTON", "&Sample Dialog...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16, 44,
                         140, 26, hwnd, static_cast<HMENU>(IDC_SAMPLE), inst, nullptr);
            return 0;
        }
        case WM_COMMAND:
            if (wParam == IDC_SAMPLE) {
                DialogBox(GetProgramInstance(), "SAMPLE", hwnd, SampleDlgProc);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterConsoleClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ConsoleWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

HWND CreateConsoleWindow(HINSTANCE instance) {
    return CreateWindow(kClassName, "Corvane Console", WS_OVERLAPPEDWINDOW, 20, 20, 560, 420, 0, 0,
                        instance, nullptr);
}
