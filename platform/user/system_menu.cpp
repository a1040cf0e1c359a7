// The system menu as a popup under a window's system menu box: the mouse or
// the keyboard chooses a command, which the window gets as WM_SYSCOMMAND.
// Greyed commands are shown grey and cannot be chosen.
#include <algorithm>
#include <cctype>

#include "platform/user/internal.h"

namespace user {
namespace {

// Runs a window's system menu as a popup with a message loop of its own, until a command is chosen
// or the menu is dismissed. TrackSystemMenu keeps the state in a local MenuState and points gMenu
// at it, so that the popup's window procedure can paint from it. Mouse and key-down messages go
// straight to OnMouse and OnKey, which change that state; paints and the like are dispatched. The
// command is sent to the owner last, once the popup is destroyed and gMenu is restored.
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kTextIndent = 16;
constexpr DWORD kDoubleClickMs = 500;

// hot is an index into items, or -1 for none. chosen stays 0 until a command is picked, so done
// with chosen still 0 means the menu was dismissed.
struct MenuState {
    HWND owner = 0;
    std::vector<MenuItem> items;
    int hot = -1;
    UINT chosen = 0;
    bool done = false;
};

// Points at a local of the innermost running TrackSystemMenu, which must put the old value back
// before it returns.
MenuState* gMenu = nullptr;

bool IsSeparator(const MenuItem& i) {
    return (i.flags & MF_SEPARATOR) != 0;
}
bool IsEnabled(const MenuItem& i) {
    return !IsSeparator(i) && !(i.flags & (MF_GRAYED | MF_DISABLED));
}

// ItemRect, ItemAt and CreatePopup all add up these heights; a row height decided elsewhere would
// make painting, hit testing and measuring disagree.
int HeightOf(const MenuItem& i) {
    return IsSeparator(i) ? kSeparatorHeight : kItemHeight;
}

// index must be below items.size(). A separator after two commands gets top 18 + 18 = 36 and
// bottom 44.
RECT ItemRect(const MenuState& m, size_t index, int width) {
    int top = 0;
    for (size_t i = 0; i < index; ++i) {
        top += HeightOf(m.items[i]);
    }
    return RECT{0, static_cast<INT16>(top), static_cast<INT16>(width),
                static_cast<INT16>(top + HeightOf(m.items[index]))};
}

// Rows are half open: with two commands and then a separator, y = 35 gives 1, y = 36 gives 2 and y
// = 44 already belongs to the next item. Below the last row the result is -1.
int ItemAt(const MenuState& m, int y) {
    int top = 0;
    for (size_t i = 0; i < m.items.size(); ++i) {
        int h = HeightOf(m.items[i]);
        if (y >= top && y < top + h) {
            return static_cast<int>(i);
        }
        top += h;
    }
    return -1;
}

// Takes the letter after the first '&', in lower case: "&Close" gives 'c'. Without an '&', or with
// one at the very end, the result is 0.
char Mnemonic(const std::string& text) {
    size_t amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size()) {
        return 0;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
}

void PaintItem(HDC dc, const MenuState& m, size_t i, int width) {
    const MenuItem& item = m.items[i];
    RECT r = ItemRect(m, i, width);
    // The mouse and the arrow keys can both rest on a greyed item, so m.hot alone does not earn
    // the highlight.
    bool hot = static_cast<int>(i) == m.hot && IsEnabled(item);
    // A system colour index plus one stands for its brush; the one is added because index 0 would
    // read as no brush.
    FillRect(dc, &r, static_cast<HBRUSH>((hot ? COLOR_HIGHLIGHT : COLOR_MENU) + 1));
    if (IsSeparator(item)) {
        RECT line{r.left, static_cast<INT16>((r.top + r.bottom) / 2), r.right,
                  static_cast<INT16>((r.top + r.bottom) / 2 + 1)};
        FillRect(dc, &line, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        return;
    }
    int color = hot ? COLOR_HIGHLIGHTTEXT : (IsEnabled(item) ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, GetSysColor(color));
    SetBkMode(dc, TRANSPARENT);
    std::string label = item.text, accel;
    // "&Close\tAlt+F4" splits into "&Close", drawn at the left, and "Alt+F4", drawn at the right
    // of the same row.
    if (size_t tab = label.find('\t'); tab != std::string::npos) {
        accel = label.substr(tab + 1);
        label.resize(tab);
    }
    RECT text = r;
    text.left = static_cast<INT16>(r.left + kTextIndent);
    text.right = static_cast<INT16>(r.right - 8);
    DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    DrawText(dc, accel.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEACTIVATE) {
        // Keeps the owner active while its menu is clicked.
        return MA_NOACTIVATE;
    }
    if (msg != WM_PAINT || !gMenu) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (size_t i = 0; i < gMenu->items.size(); ++i) {
        PaintItem(dc, *gMenu, i, c.right);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

void SetHot(HWND popup, MenuState& m, int hot) {
    if (hot == m.hot) {
        return;
    }
    m.hot = hot;
    // No erase is needed, since PaintItem fills the whole row before it draws.
    InvalidateRect(popup, nullptr, FALSE);
}

// Walks round the list in either direction, passing over separators but not greyed items. From hot
// = -1 a step down gives (-1 + 1 + n) % n = 0; from 0 a step up gives n - 1. The loop is bounded
// by n, so a menu of separators alone or an empty one changes nothing.
void StepHot(HWND popup, MenuState& m, int direction) {
    int n = static_cast<int>(m.items.size());
    int at = m.hot;
    for (int k = 0; k < n; ++k) {
        at = (at + direction + n) % n;
        if (!IsSeparator(m.items[at])) {
            SetHot(popup, m, at);
            return;
        }
    }
}

void Choose(MenuState& m, int index) {
    if (index < 0 || !IsEnabled(m.items[index])) {
        return;  // a greyed command cannot be chosen; the menu stays
    }
    m.chosen = m.items[index].id;
    m.done = true;
}

void OnMouse(HWND popup, MenuState& m, const MSG& msg, DWORD openedAt) {
    RECT c;
    GetClientRect(popup, &c);
    // With the capture set, the mouse can be left of or above the popup. The signed cast turns
    // 0xFFFB into -5, where an unsigned 65531 would look like a point far to the right.
    POINT p{static_cast<INT16>(LOWORD(msg.lParam)), static_cast<INT16>(HIWORD(msg.lParam))};
    bool inside = p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom;
    int at = inside ? ItemAt(m, p.y) : -1;
    if (msg.message == WM_MOUSEMOVE) {
        SetHot(popup, m, at);
    } else if (msg.message == WM_LBUTTONUP && inside) {
        // The release chooses, not the press. A release outside does nothing, so letting go of the
        // button that opened the menu leaves it open.
        Choose(m, at);
    } else if (msg.message == WM_LBUTTONDOWN && !inside) {
        // A second click on the system menu box is a double click: Close.
        Window* owner = Find(m.owner);
        // msg.pt is in screen coordinates, unlike p, which is relative to the popup.
        bool onBox = owner && NonClientHitTest(owner, msg.pt) == HTSYSMENU;
        // Unsigned subtraction stays right when the tick count wraps round to 0 between the two
        // readings.
        if (onBox && GetTickCount() - openedAt <= kDoubleClickMs &&
            !(SystemMenuState(owner, SC_CLOSE) & (MF_GRAYED | MF_DISABLED))) {
            m.chosen = SC_CLOSE;
        }
        // A press outside dismisses the menu, whether or not it counted as a Close.
        m.done = true;
    }
}

void OnKey(HWND popup, MenuState& m, const MSG& msg) {
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        char want = static_cast<char>(std::tolower(static_cast<unsigned char>(msg.wParam)));
        for (size_t i = 0; i < m.items.size(); ++i) {
            // The first item with the letter decides, even if it is greyed; Choose then refuses it
            // and the menu stays open.
            if (!IsSeparator(m.items[i]) && Mnemonic(m.items[i].text) == want) {
                Choose(m, static_cast<int>(i));
                return;
            }
        }
        return;
    }
    switch (msg.wParam) {
        case VK_ESCAPE:
            m.done = true;
            return;
        case VK_UP:
            StepHot(popup, m, -1);
            return;
        case VK_DOWN:
            StepHot(popup, m, 1);
            return;
        case VK_RETURN:
            Choose(m, m.hot);
            return;
        default:
            return;
    }
}

HWND CreatePopup(HWND owner, const MenuState& m) {
    int width = 0, height = 0;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (const MenuItem& i : m.items) {
        std::string text = i.text;
        // The tab is measured as one space; the extra 16 pixels below leave a gap between label
        // and accelerator.
        std::replace(text.begin(), text.end(), '\t', ' ');
        RECT r{0, 0, 0, 0};
        DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        // A text 80 pixels wide asks for 80 + 32 + 16 = 128.
        width = std::max(width, r.right - r.left + 2 * kTextIndent + 16);
        height += HeightOf(i);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    RECT wr;
    GetWindowRect(owner, &wr);
    Window* o = Find(owner);
    RECT in;
    FrameInsets(o->style & ~(WS_VSCROLL | WS_HSCROLL), o->exStyle, in);
    HWND popup =
        CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, wr.left + in.left,
                       wr.top + in.top, std::max(width, 120) + 2, height + 2, 0, 0, 0, nullptr);
    if (popup) {
        SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    return popup;
}

}  // namespace

void TrackSystemMenu(HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) {
        return;
    }
    MenuState m;
    m.owner = hwnd;
    m.items = MenuItemsOf(menu);
    // A message dispatched by the loop below may open another menu, so the previous pointer is
    // kept and restored on both ways out.
    MenuState* outer = gMenu;
    // Must be set before the popup exists, as painting reads it.
    gMenu = &m;
    HWND popup = CreatePopup(hwnd, m);
    if (!popup) {
        gMenu = outer;
        return;
    }
    DWORD openedAt = GetTickCount();
    SetCapture(popup);
    // Also ends the loop when a dispatched message has destroyed the popup.
    std::function<bool()> over = [&m, popup] { return m.done || !IsWindow(popup); };
    // Zeroed because RepostQuit reads it even if the loop body never ran.
    MSG msg{};
    while (!over() && NextMessage(msg, 0, true, true, &over)) {
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            OnMouse(popup, m, msg, openedAt);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            OnKey(popup, m, msg);
            // Makes the WM_CHAR that comes back through this loop and lets OnKey match a mnemonic.
            TranslateMessage(&msg);
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            OnKey(popup, m, msg);
        } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
            DispatchMessage(&msg);
        }
    }
    // Another window may have taken the capture meanwhile; then it is not ours to release.
    if (GetCapture() == popup) {
        ReleaseCapture();
    }
    RepostQuit(msg);
    DestroyWindow(popup);
    gMenu = outer;
    // The owner may have been destroyed while the loop dispatched messages.
    if (m.chosen && IsWindow(hwnd)) {
        SendMessage(hwnd, WM_SYSCOMMAND, m.chosen, 0);
    }
}

// Gives RegisterInternalClasses a procedure it can name from outside this file's unnamed
// namespace.
LRESULT CALLBACK SystemMenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MenuWndProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
