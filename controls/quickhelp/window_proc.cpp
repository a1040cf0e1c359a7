// The popup's window procedure: it records itself as the module's popup,
// repaints the current help, and takes its font with it when it goes.

#include "controls/quickhelp/popinfo.h"
#include "controls/quickhelp/quick_help.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

extern "C" LRESULT QHWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            HHELPWND = hwnd;
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            popinfo::DRAWQUICKHELP(ps.hdc, WHELPNUMBER);
            EndPaint(hwnd, &ps);
            break;
        }
        case WM_DESTROY:
            if (HHELPFONT != 0) {
                DeleteObject(HHELPFONT);
            }
            HHELPFONT = 0;
            HHELPWND = 0;
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
