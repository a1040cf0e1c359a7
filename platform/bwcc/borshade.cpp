// "BorShade": BWCC's recessed group panel (style 1) and its dividing lines
// (2 horizontal, 3 vertical; 4 and 5 raised). Only the edges are drawn: the
// inside shows the dialog face, so controls placed on the panel are never
// painted over. The panel lets the mouse through to what lies on it.
#include "platform/bwcc/bwcc.h"
#include "platform/bwcc/bwcc_classes.h"
#include "platform/user/controls/draw3d.h"

namespace bwcc {
namespace {

using controls::Edge3d;
using controls::HLine;
using controls::VLine;

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    switch (GetWindowLong(hwnd, GWL_STYLE) & 0x0F) {
        case BSS_HDIP:
            HLine(hdc, 0, 0, w, dark);
            HLine(hdc, 0, 1, w, light);
            break;
        case BSS_VDIP:
            VLine(hdc, 0, 0, h, dark);
            VLine(hdc, 1, 0, h, light);
            break;
        case BSS_HBUMP:
            HLine(hdc, 0, 0, w, light);
            HLine(hdc, 0, 1, w, dark);
            break;
        case BSS_VBUMP:
            VLine(hdc, 0, 0, h, light);
            VLine(hdc, 1, 0, h, dark);
            break;
        default:
            Edge3d(hdc, rc, dark, light, 1);
            break;
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK BorShadeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return BWCCDefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

bool RegisterBorShade(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BorShadeProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BorShade";
    return RegisterClass(&wc) != 0;
}

}  // namespace bwcc
