#include "suite/console/quick_help.h"

#include <algorithm>
#include <cstring>

#include "suite/console/entry_points.h"

namespace {

// Help numbers of POPINFO.DLL's table.
constexpr WORD kHelpWelcome = 100;
constexpr WORD kHelpWorkstation = 106;
constexpr WORD kHelpOpenExisting = 201;
constexpr WORD kHelpBuildingTerms = 202;
constexpr WORD kHelpReports = 207;
constexpr WORD kHelpProduct = 208;
constexpr WORD kHelpVendor = 209;
constexpr WORD kHelpFile = 210;

// The nearest help for a window by the words of its caption, the first
// match counting.
struct CaptionHelp {
    const char* word;
    WORD help;
};
constexpr CaptionHelp kByCaption[] = {
    {"Select an Object", kHelpBuildingTerms},
    {"Open a Record", kHelpOpenExisting},
    {"Find in the Inventory", kHelpOpenExisting},
    {"Files of the Inventory", kHelpFile},
    {"Files of", kHelpWorkstation},  // a workstation's files
    {"Workstations with", kHelpWorkstation},
    {"a Workstation", kHelpWorkstation},
    {"Who Has What", kHelpReports},
    {"Software of", kHelpWorkstation},
    {"Import", kHelpWorkstation},
    {"Vendor", kHelpVendor},
    {"Product", kHelpProduct},
    {"File", kHelpFile},
};

HWND g_popup = 0;
HHOOK g_filter = 0;

LRESULT CALLBACK ModalLoopFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    if (code >= 0 && msg != nullptr && QuickHelpFilter(*msg)) {
        return 1;
    }
    return CallNextHookEx(g_filter, code, wParam, lParam);
}

template <typename PROC>
PROC Export(const char* name) {
    SuiteModules* modules = SessionModules();
    std::string ignored;
    return modules != nullptr ? modules->quickHelp.Entry<PROC>(name, ignored) : nullptr;
}

// The top-level window (dialog or main window) the focus is in.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd != 0 && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

bool Visible() {
    return QuickHelpWindow() != 0 && IsWindowVisible(g_popup);
}

void Hide() {
    if (auto show = Export<SHOWQUICKHELPPROC>("SHOWQUICKHELP"); show != nullptr && Visible()) {
        show(QH_HIDE, 0);
    }
}

// The popup's place: at the pointer, moved left and up as far as it takes
// to show it whole on the screen.
void KeepOnScreen(const POINT& at) {
    auto move = Export<MOVEQUICKHELPPROC>("MOVEQUICKHELP");
    HWND popup = QuickHelpWindow();
    if (move == nullptr || popup == 0) {
        return;
    }
    RECT screen{}, shown{};
    GetWindowRect(GetDesktopWindow(), &screen);
    GetWindowRect(popup, &shown);
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    POINT place = at;
    place.x =
        static_cast<INT16>(std::max<int>(screen.left, std::min<int>(at.x, screen.right - width)));
    place.y =
        static_cast<INT16>(std::max<int>(screen.top, std::min<int>(at.y, screen.bottom - height)));
    if (place.x != shown.left || place.y != shown.top) {
        move(&place);
    }
}

}  // namespace

bool QuickHelpAvailable(std::string& why) {
    SuiteModules* modules = SessionModules();
    if (modules == nullptr) {
        why = "The suite's modules are not loaded";
        return false;
    }
    return modules->quickHelp.Find("CREATEQUICKHELP", why) != nullptr &&
           modules->quickHelp.Find("SHOWQUICKHELP", why) != nullptr;
}

WORD HelpNumberFor(HWND focus) {
    HWND top = TopLevelOf(focus);
    if (top == 0 || (GetWindowLong(top, GWL_STYLE) & WS_POPUP) == 0) {
        return kHelpWelcome;  // the main window and its children
    }
    char caption[128] = "";
    GetWindowText(top, caption, sizeof caption);
    for (const CaptionHelp& c : kByCaption) {
        if (std::strstr(caption, c.word) != nullptr) {
            return c.help;
        }
    }
    return kHelpWelcome;
}

void ShowQuickHelpFor(HWND focus) {
    auto create = Export<CREATEQUICKHELPPROC>("CREATEQUICKHELP");
    if (create == nullptr) {
        MessageBeep(0);
        return;
    }
    POINT at{};
    GetCursorPos(&at);
    WORD help = HelpNumberFor(focus);
    bool existed = QuickHelpWindow() != 0;
    g_popup = create(0, &at, help);
    // An existing popup keeps its place: it is shown with the new text (and
    // its size), then moved to the pointer.
    if (existed) {
        if (auto show = Export<SHOWQUICKHELPPROC>("SHOWQUICKHELP")) {
            show(QH_SHOW, help);
        }
    }
    KeepOnScreen(at);
}

bool QuickHelpFilter(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        ShowQuickHelpFor(GetFocus() != 0 ? GetFocus() : msg.hwnd);
        return true;
    }
    if (!Visible()) {
        return false;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        Hide();
        return true;  // Esc closes the help, not the dialog under it
    }
    bool click = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                 msg.message == WM_NCLBUTTONDOWN;
    if (click && TopLevelOf(msg.hwnd) != g_popup) {
        Hide();  // the click still does what it does
    }
    return false;
}

void InstallQuickHelpFilter() {
    if (g_filter == 0) {
        g_filter = SetWindowsHookEx(WH_MSGFILTER, ModalLoopFilter, 0, 0);
    }
}

void RemoveQuickHelpFilter() {
    if (g_filter != 0) {
        UnhookWindowsHookEx(g_filter);
        g_filter = 0;
    }
}

HWND QuickHelpWindow() {
    return g_popup != 0 && IsWindow(g_popup) ? g_popup : 0;
}

void CloseQuickHelp() {
    if (auto show = Export<SHOWQUICKHELPPROC>("SHOWQUICKHELP"); show != nullptr && g_popup != 0) {
        show(QH_DESTROY, 0);
    }
    g_popup = 0;
}
