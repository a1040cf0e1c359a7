/*
 * Helpers shared by the control classes: sending notifications, choosing fonts and colours,
 * measuring and copying text, and registering a class. They keep no state of their own and work
 * from the handles and values passed in. Notifications go out through SendMessage, so the parent's
 * handler has finished by the time a call returns.
 */
#include "platform/user/controls/control_support.h"

#include <cstring>
#include <vector>

namespace controls {

// Packs the window and the code into lParam and the control's id into wParam. The handler may
// destroy the control before this returns.
void NotifyTo(HWND target, HWND hwnd, WORD code) {
    if (target == 0) {
        return;
    }
    SendMessage(target, WM_COMMAND, IdOf(hwnd), MAKELPARAM(hwnd, code));
}

void Notify(HWND hwnd, WORD code) {
    NotifyTo(GetParent(hwnd), hwnd, code);
}

HFONT FontOrSystem(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Asks the parent through WM_CTLCOLOR, which may set the DC's colours and return a brush. With no
// parent or no brush, system colours are used.
HBRUSH ControlColors(HWND hwnd, HDC hdc, WORD type) {
    HWND parent = GetParent(hwnd);
    HBRUSH brush = 0;
    if (parent) {
        brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, type)));
    }
    if (brush == 0) {
        bool button = type == CTLCOLOR_BTN || type == CTLCOLOR_SCROLLBAR;
        SetTextColor(hdc, GetSysColor(button ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(button ? COLOR_BTNFACE : COLOR_WINDOW));
        // A system colour index plus one stands for a brush, so there is nothing to delete.
        brush = static_cast<HBRUSH>((button ? COLOR_BTNFACE : COLOR_WINDOW) + 1);
    }
    return brush;
}

std::string WindowText(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    if (len <= 0) {
        return {};
    }
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    int got = GetWindowText(hwnd, buf.data(), len + 1);
    return std::string(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

int TextWidth(HDC hdc, std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    return LOWORD(GetTextExtent(hdc, text.data(), static_cast<int>(text.size())));
}

int FontHeight(HDC hdc) {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight;
}

// Truncates to fit and returns the length without the terminator: "combo" into 4 bytes gives "com"
// and 3.
int CopyToBuffer(std::string_view src, char* dest, int size) {
    if (dest == nullptr || size <= 0) {
        return 0;
    }
    size_t n =
        src.size() < static_cast<size_t>(size - 1) ? src.size() : static_cast<size_t>(size - 1);
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
    return static_cast<int>(n);
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

WORD IdOf(HWND hwnd) {
    return static_cast<WORD>(GetWindowWord(hwnd, GWW_ID));
}

// An empty result means the message was not handled and the caller must go on with it.
std::optional<LRESULT> CaptionMessage(HWND hwnd, HFONT& font, UINT msg, WPARAM wParam,
                                      LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:
            font = wParam;
            if (LOWORD(lParam)) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_GETFONT:
            return font;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default:
            return std::nullopt;
    }
}

// The result is not limited to the range: a page of 5 up from 2 gives -3. Codes that move nothing
// give no value.
std::optional<int> ScrollTarget(WORD code, int pos, int line, int page, int thumb, int last) {
    switch (code) {
        case SB_LINEUP:
            return pos - line;
        case SB_LINEDOWN:
            return pos + line;
        case SB_PAGEUP:
            return pos - page;
        case SB_PAGEDOWN:
            return pos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return thumb;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return last;
        default:
            return std::nullopt;
    }
}

void RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASS wc{};
    // CS_GLOBALCLASS lets other modules create windows of the class.
    wc.style = CS_GLOBALCLASS | style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, cursor);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace controls
