// quickhelp-demo: a window that shows the quick help popup for a help number
// when F1 is pressed or the window is clicked, and hides it with Esc.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/quickhelp/popinfo.h"
#include "platform/kernel/kernel.h"
#include "platform/user/program/demo_startup.h"
#include "platform/user/program/message_loop.h"
#include "platform/user/program/window_picture.h"
#include "platform/user/user.h"

namespace {

// Drives the quick help popup through two functions looked up by name in POPINFO.DLL. The command
// line fixes the help number first, then the library is loaded and its functions found, and only
// then is the window made, because its procedure calls them without a check. Key presses and
// clicks both end in one helper that asks for the popup at a screen position. With a screenshot
// file named, the help is shown once and no message loop runs.
void Usage(FILE* out) {
    std::fputs(
        "usage: quickhelp-demo [--help-number N] [--screenshot FILE.png]\n"
        "\n"
        "Opens a window; F1 or a click shows quick help N (default 100) at the\n"
        "pointer, Esc hides it.\n"
        "\n"
        "  --help-number N      the help to show (100-106, 150-179, 200-211)\n"
        "  --screenshot FILE    show the help, write the screen to FILE (PNG) and exit\n"
        "  -h, --help           show this text\n"
        "\n"
        "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
        "CORVANE_MODULE_DIR (where POPINFO.DLL is found).\n",
        out);
}

// Set at most while the command line is parsed, then read each time help is shown.
WORD g_number = QH_WELCOME;
CREATEQUICKHELPPROC g_create = nullptr;
SHOWQUICKHELPPROC g_show = nullptr;

// The offset keeps the popup's corner clear of the pointer: (60, 60) becomes (72, 72). The point
// counts only when CREATEQUICKHELP has to make the popup; an existing one keeps its place and gets
// the text and the topmost position again.
void ShowHelpAt(POINT screen) {
    screen.x = static_cast<INT16>(screen.x + 12);
    screen.y = static_cast<INT16>(screen.y + 12);
    g_create(0, &screen, g_number);
}

LRESULT DemoWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            if (wParam == VK_F1) {
                POINT at;
                GetCursorPos(&at);
                ShowHelpAt(at);
            } else if (wParam == VK_ESCAPE) {
                // This hides the popup without destroying it, so the next F1 or click finds it
                // again. The help number is not used for hiding.
                g_show(QH_HIDE, 0);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            // The halves of lParam are signed client coordinates: 0xFFFB means -5, not 65531. The
            // popup needs screen coordinates, hence the conversion that follows.
            POINT at{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
            ClientToScreen(hwnd, &at);
            ShowHelpAt(at);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            const char text[] = "Press F1 or click for quick help, Esc to hide it.";
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, 8, 8, text, lstrlen(text));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            // The popup is created without an owner, so it does not go away with this window and
            // has to be destroyed here. If none was made, the call returns at once.
            g_show(QH_DESTROY, 0);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND MakeWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DemoWndProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "QuickHelpDemo";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("QuickHelpDemo", "Quick Help Demo", WS_OVERLAPPEDWINDOW, 10, 10, 560,
                             240, 0, 0, GetProgramInstance(), nullptr);
    if (hwnd != 0) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        // Paints now instead of waiting for a message loop, which the screenshot path never
        // enters.
        UpdateWindow(hwnd);
    }
    return hwnd;
}

// --help-number N: a number up to 65535.
bool TakeNumber(const char* value) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    // Text after the digits, as in "12x", is refused, and so is 70000. A value too large for long
    // comes back as LONG_MAX and fails the same upper limit.
    if (*end != '\0' || n < 0 || n > 0xFFFF) {
        std::fprintf(stderr, "quickhelp-demo: --help-number wants a number up to 65535\n");
        return false;
    }
    g_number = static_cast<WORD>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    // A result here means the run is already over, and it holds the exit code.
    if (auto rc = program::ParseDemoCommandLine(argc, argv, "quickhelp-demo", Usage,
                                                {{"--help-number", TakeNumber}}, screenshot)) {
        return *rc;
    }
    HINSTANCE module = program::LoadDemoLibrary("quickhelp-demo", "POPINFO.DLL");
    if (module == 0) {
        return 1;
    }
    g_create = reinterpret_cast<CREATEQUICKHELPPROC>(GetProcAddress(module, "CREATEQUICKHELP"));
    g_show = reinterpret_cast<SHOWQUICKHELPPROC>(GetProcAddress(module, "SHOWQUICKHELP"));
    // If either function is not found, no window is made and the error below covers both cases.
    HWND hwnd = g_create != nullptr && g_show != nullptr ? MakeWindow() : 0;
    int rc = 0;
    if (hwnd == 0) {
        std::fprintf(stderr, "quickhelp-demo: the window could not be made\n");
        rc = 1;
    } else if (!screenshot.empty()) {
        ShowHelpAt(POINT{60, 60});
        rc = program::WritePictureOf(hwnd, screenshot.c_str()) ? 0 : 1;
    } else {
        program::RunMessageLoop();
    }
    // Comes last because g_create and g_show point into the module.
    FreeLibrary(module);
    return rc;
}
