// toolbar-demo: a window with a toolbar of the console's glyphs showing
// every kind of button and state; clicks are reported below the toolbar.

#include <cstdio>
#include <string>

#include "controls/toolbar/tbctl.h"
#include "platform/kernel/kernel.h"
#include "platform/user/program/demo_startup.h"
#include "platform/user/program/message_loop.h"
#include "platform/user/program/window_picture.h"
#include "platform/user/user.h"

namespace {

constexpr int kToolbarId = 50;
constexpr WORD kStripId = 300;
// The buttons below use glyph indexes 0 to 11, so the strip must hold at least this many.
constexpr int kGlyphs = 12;

void Usage(FILE* out) {
    std::fputs(
        "usage: toolbar-demo [--screenshot FILE.png]\n"
        "\n"
        "Opens a window with a toolbar: push buttons, a check button, a radio group,\n"
        "a disabled and an indeterminate button, with separators between them.\n"
        "\n"
        "  --screenshot FILE    draw the window, write the screen to FILE (PNG) and exit\n"
        "  -h, --help           show this text\n"
        "\n"
        "Environment: CORVANE_DISPLAY=headless|sdl, CORVANE_SCREEN=WxH, CORVANE_SCALE=n,\n"
        "CORVANE_MODULE_DIR (where TBCTL.DLL is found).\n",
        out);
}

constexpr BYTE kOn = TBSTATE_ENABLED;
// Each command id is 200 plus the glyph index, which makes a reported click easy to match to its
// picture. The three group buttons must stay adjacent, as the separator after them ends the radio
// group. Separators give 0 as their width and get the default of 8 pixels when inserted.
const TBBUTTON kButtons[] = {
    {0, 200, kOn | TBSTATE_CHECKED, TBSTYLE_CHECKGROUP},  // the three lists, one shown
    {1, 201, kOn, TBSTYLE_CHECKGROUP},
    {6, 206, kOn, TBSTYLE_CHECKGROUP},
    {0, 0, 0, TBSTYLE_SEP},
    {2, 202, kOn, TBSTYLE_BUTTON},
    {3, 203, kOn | TBSTATE_PRESSED, TBSTYLE_BUTTON},
    {4, 204, kOn, TBSTYLE_BUTTON},
    {5, 205, 0, TBSTYLE_BUTTON},  // disabled
    {0, 0, 0, TBSTYLE_SEP},
    {7, 207, kOn | TBSTATE_INDETERMINATE, TBSTYLE_CHECK},
    {8, 208, kOn, TBSTYLE_BUTTON},
    {0, 0, 0, TBSTYLE_SEP},
    {9, 209, kOn, TBSTYLE_BUTTON},
    {11, 211, kOn | TBSTATE_CHECKED, TBSTYLE_CHECK},
    {0, 0, 0, TBSTYLE_SEP},
    {10, 210, kOn, TBSTYLE_BUTTON},
};

HWND g_toolbar = 0;
char g_status[64] = "Click a button.";

LRESULT DemoWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            // The window can be sized before its toolbar exists. Later sizes are passed on because
            // the toolbar fits itself to its parent's width only when it gets WM_SIZE.
            if (g_toolbar != 0) {
                SendMessage(g_toolbar, WM_SIZE, wParam, lParam);
            }
            return 0;
        case WM_COMMAND:
            // Messages with the toolbar's own id, 50, are not reported; the button ids start at
            // 200, so the two cannot be confused.
            if (wParam != kToolbarId) {
                std::snprintf(g_status, sizeof g_status, "Command %u", wParam);
                // Erasing is needed because the text is drawn with a transparent background, and a
                // longer old status would show through.
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, 8, TBC_HEIGHT + 8, g_status, lstrlen(g_status));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND MakeWindow(CREATETOOLBARPROC createToolbar) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DemoWndProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // Windows takes a system colour index plus 1 in place of a brush; the 1 keeps index 0 apart
    // from a null brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ToolbarDemo";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("ToolbarDemo", "Toolbar Demo", WS_OVERLAPPEDWINDOW, 10, 10, 440, 110,
                             0, 0, GetProgramInstance(), nullptr);
    if (hwnd == 0) {
        return 0;
    }
    // The toolbar is made while the window is still hidden, so a WM_SIZE sent during showing finds
    // g_toolbar set and the first visible picture includes the buttons.
    g_toolbar = createToolbar(hwnd, WS_VISIBLE, kToolbarId, kGlyphs, GetProgramInstance(), kStripId,
                              kButtons, sizeof kButtons / sizeof kButtons[0]);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    // A returned value means the run ends here with that exit status; an empty one means carry on.
    if (auto rc =
            program::ParseDemoCommandLine(argc, argv, "toolbar-demo", Usage, {}, screenshot)) {
        return *rc;
    }
    HINSTANCE module = program::LoadDemoLibrary("toolbar-demo", "TBCTL.DLL");
    if (module == 0) {
        return 1;
    }
    auto create = reinterpret_cast<CREATETOOLBARPROC>(GetProcAddress(module, "CREATETOOLBAR"));
    // A missing export leaves hwnd at 0, so it shares the error report with a window that could
    // not be made.
    HWND hwnd = create != nullptr ? MakeWindow(create) : 0;
    int rc = 0;
    if (hwnd == 0 || g_toolbar == 0) {
        std::fprintf(stderr, "toolbar-demo: the window could not be made\n");
        rc = 1;
    } else if (!screenshot.empty()) {
        rc = program::WritePictureOf(hwnd, screenshot.c_str()) ? 0 : 1;
    } else {
        program::RunMessageLoop();
    }
    // The library is let go last, since the toolbar's code lives in it and must stay loaded while
    // messages or the picture are handled. The failure path comes through here too.
    FreeLibrary(module);
    return rc;
}
