// DefWindowProc: what a window does with the messages its procedure leaves.
#include <algorithm>
#include <cstring>

#include "platform/user/internal.h"

namespace user {
namespace {

// Gives windows their standard behaviour for messages that their own procedure passes on.
// DefWindowProc looks up the window record and switches on the message, answering directly or
// through the helpers here and the non-client functions. Several answers start another message: a
// close command becomes WM_CLOSE, whose default then destroys the window, so a procedure can step
// in at either stage. State such as the text, the dirty frame and the redraw flag is kept in the
// Window record.
LRESULT CopyText(const std::string& text, WPARAM max, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);  // NOLINT(performance-no-int-to-ptr)
    // A max of 0 has to leave here, because max - 1 below would wrap round to a huge size.
    if (!out || max == 0) {
        return 0;
    }
    // One place is kept for the terminator: "Corvane" with a max of 5 copies "Corv" and returns 4,
    // the length without the terminator.
    size_t n = std::min<size_t>(text.size(), max - 1u);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT EraseBackground(Window* w, HDC dc) {
    HBRUSH brush = w->cls->background;
    // A class without a brush gets 0, which tells the caller that the background was not erased.
    if (!brush) {
        return 0;
    }
    // The fill is in client coordinates, so the rectangle starts at 0,0 and takes just the size
    // from the client area.
    RECT r{0, 0, static_cast<INT16>(w->client.right - w->client.left),
           static_cast<INT16>(w->client.bottom - w->client.top)};
    FillRect(dc, &r, brush);  // a brush, or COLOR_xxx + 1
    return 1;
}

void SysCommand(Window* w, WPARAM command) {
    // The low four bits of a system command are not part of its number and must be masked off
    // before comparing.
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            // A grayed or disabled Close entry blocks the command itself, so it also stops a close
            // that comes from the keyboard.
            if (SystemMenuState(w, SC_CLOSE) & (MF_GRAYED | MF_DISABLED)) {
                return;
            }
            SendMessage(w->handle, WM_CLOSE, 0, 0);
            return;
        case SC_MINIMIZE:
            ShowWindow(w->handle, SW_MINIMIZE);
            return;
        case SC_MAXIMIZE:
            ShowWindow(w->handle, SW_SHOWMAXIMIZED);
            return;
        default:
            return;
    }
}

LRESULT MouseActivate(Window* w, WPARAM top, LPARAM lParam) {
    // A child asks its parent first. If the parent also ends up here, the question climbs on to
    // the top-level window. The first nonzero answer wins; 0 means no opinion and gives
    // MA_ACTIVATE.
    if (!IsTopLevel(w)) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, top, lParam);
        if (r) {
            return r;
        }
    }
    return MA_ACTIVATE;
}

}  // namespace

// Prepares the text and background colours in the DC and returns the brush of the same background,
// so that text and the area around it match.
HBRUSH DefaultCtlColor(HDC hdc, WORD type) {
    int back = type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(back));
    return SysColorBrush(back);
}

}  // namespace user

using namespace user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) {
        return 0;
    }
    switch (message) {
        case WM_NCCREATE: {
            auto* cs =
                reinterpret_cast<CREATESTRUCT*>(lParam);  // NOLINT(performance-no-int-to-ptr)
            // The name can be a resource number instead of a pointer; reading such a value as a
            // string would access a bad address.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_NCPAINT:
            DrawNonClient(w);
            return 0;
        case WM_NCACTIVATE:
            w->ncDirty = true;
            return TRUE;
        case WM_NCHITTEST:
            // The casts keep the sign: a coordinate word of 0xFFF6 means -10, as on a window
            // partly off the left edge.
            return NonClientHitTest(
                w, POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))});
        case WM_NCLBUTTONDOWN:
            NonClientButtonDown(
                w, wParam,
                POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))});
            return 0;
        case WM_NCLBUTTONDBLCLK:
            NonClientDoubleClick(w, wParam);
            return 0;
        case WM_SETTEXT: {
            const char* text =
                reinterpret_cast<const char*>(lParam);  // NOLINT(performance-no-int-to-ptr)
            w->text = text ? text : "";
            // WS_CAPTION consists of more than one bit, so the whole mask is compared; a window
            // with just a border has some of those bits but no title to redraw.
            if ((w->style & WS_CAPTION) == WS_CAPTION) {
                w->ncDirty = true;
            }
            return TRUE;
        }
        case WM_GETTEXT:
            return CopyText(w->text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty pair marks the window as painted; without it WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
        case WM_ICONERASEBKGND:
            return EraseBackground(w, static_cast<HDC>(wParam));
        case WM_CTLCOLOR:
            return DefaultCtlColor(static_cast<HDC>(wParam), HIWORD(lParam));
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            SysCommand(w, wParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_SPACE && (lParam & 0x20000000)) {
                Window* top = TopLevelOf(w);
                if (top && (top->style & WS_SYSMENU)) {
                    TrackSystemMenu(top->handle);
                }
            }
            if (wParam == VK_F4 && (lParam & 0x20000000)) {
                Window* top = TopLevelOf(w);
                if (top) {
                    // The command goes to the top-level window even if a child has the focus. It
                    // is posted, so the closing happens after this key message has been handled.
                    PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
                }
            }
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                HWND f = GetFocus();
                // Focus already on this window or one of its children is left alone, so a control
                // that has it does not lose it on activation.
                if (!f || (f != hwnd && !IsChild(hwnd, f))) {
                    SetFocus(hwnd);
                }
            }
            return 0;
        case WM_SETREDRAW:
            w->noRedraw = wParam == 0;
            return 0;
        case WM_MOUSEACTIVATE:
            return MouseActivate(w, wParam, lParam);
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            // For a list box, -1 means that the owner did nothing and the default key action
            // should follow.
            return -1;
        default:
            return 0;
    }
}
