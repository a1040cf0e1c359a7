#include "suite/console/console_window.h"

#include <cstdio>

#include "suite/console/console_store.h"
#include "suite/console/sample_dialog.h"

namespace {

constexpr char kClassName[] = "CorvaneConsole";

// Which store the session browses and how many products it holds, along
// the foot of the window (below where the sample dialog opens).
void AddStoreLines(HWND hwnd, HINSTANCE inst) {
    const ConsoleStore* store = SessionStore();
    char where[300];
    char count[64] = "";
    if (store != nullptr && store->isOpen()) {
        std::snprintf(where, sizeof where, "Store: %s", store->where().c_str());
        std::snprintf(count, sizeof count, "Products: %u", store->products());
    } else {
        std::snprintf(where, sizeof where, "No inventory store is open");
    }
    CreateWindow("STATIC", where, WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 340, 520, 20, hwnd,
                 static_cast<HMENU>(IDC_STOREPLACE), inst, nullptr);
    CreateWindow("STATIC", count, WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 364, 520, 20, hwnd,
                 static_cast<HMENU>(IDC_PRODUCTCOUNT), inst, nullptr);
}

LRESULT CALLBACK ConsoleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
            CreateWindow("STATIC", "Corvane desktop management", WS_CHILD | WS_VISIBLE | SS_LEFT,
                         16, 16, 300, 20, hwnd, static_cast<HMENU>(-1), inst, nullptr);
            CreateWindow("BUTTON", "&Sample Dialog...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16, 44,
                         140, 26, hwnd, static_cast<HMENU>(IDC_SAMPLE), inst, nullptr);
            AddStoreLines(hwnd, inst);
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
    static const bool registered = RegisterClass(&wc) != 0;  // once per program
    return registered;
}

HWND CreateConsoleWindow(HINSTANCE instance) {
    return CreateWindow(kClassName, "Corvane Console", WS_OVERLAPPEDWINDOW, 20, 20, 560, 420, 0, 0,
                        instance, nullptr);
}
