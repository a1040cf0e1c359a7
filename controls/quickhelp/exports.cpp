// CREATEQUICKHELP, SHOWQUICKHELP and MOVEQUICKHELP: the popup made at a
// point, shown, changed, hidden, moved and destroyed by its callers.

#include "controls/quickhelp/popinfo.h"
#include "controls/quickhelp/quick_help.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Shown on top without moving, sizing or activating it.
constexpr UINT kShowOnTop = SWP_SHOWWINDOW | SWP_NOACTIVATE;
constexpr UINT kMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
static_assert(kMove == 0x35);

HFONT MakeHelpFont() {
    return CreateFont(15, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
}

// The popup at `point`, half the desktop wide and a quarter of it high, with
// its font; false when the window cannot be made.
bool MakePopup(const POINT& point) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    const auto width = static_cast<INT16>(static_cast<INT16>(desktop.right - desktop.left) / 2);
    const auto height = static_cast<INT16>(static_cast<INT16>(desktop.bottom - desktop.top) / 4);
    // Never activated, so the window the user works in keeps the activation
    // and the focus whatever happens to the popup.
    HWND hwnd = CreateWindowEx(WS_EX_NOACTIVATE, QH_CLASSNAME, "", WS_POPUP | WS_CAPTION, point.x,
                               point.y, width, height, 0, 0, HLIBINSTANCE, nullptr);
    if (hwnd == 0) {
        return false;
    }
    if (HHELPFONT == 0) {
        HHELPFONT = MakeHelpFont();
    }
    if (HHELPFONT != 0) {
        SendMessage(hwnd, WM_SETFONT, HHELPFONT, TRUE);
    }
    return true;
}

}  // namespace

// Without a point there is nowhere to put a new popup: the call then fails
// as a failed creation does (an existing popup ignores the point anyway).
extern "C" HWND CREATEQUICKHELP(WORD, const POINT* point, WORD helpNumber) {
    if (HHELPWND == 0 && (point == nullptr || !MakePopup(*point))) {
        return 0;
    }
    popinfo::DRAWQUICKHELP(0, helpNumber);
    SetWindowPos(HHELPWND, HWND_TOPMOST, 0, 0, 0, 0, kShowOnTop);
    return HHELPWND;
}

extern "C" void SHOWQUICKHELP(WORD command, WORD helpNumber) {
    if (HHELPWND == 0) {
        return;
    }
    switch (LOBYTE(command)) {
        case QH_HIDE:
            ShowWindow(HHELPWND, SW_HIDE);
            break;
        case QH_SHOW:
            ShowWindow(HHELPWND, SW_SHOWNOACTIVATE);
            popinfo::DRAWQUICKHELP(0, helpNumber);
            break;
        case QH_SETHELP:
            popinfo::DRAWQUICKHELP(0, helpNumber);
            break;
        case QH_DESTROY:
            DestroyWindow(HHELPWND);
            break;
        default:
            break;
    }
}

extern "C" void MOVEQUICKHELP(const POINT* point) {
    if (point != nullptr && HHELPWND != 0) {
        SetWindowPos(HHELPWND, 0, point->x, point->y, 0, 0, kMove);
    }
}
