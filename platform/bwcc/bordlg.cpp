// "BORDLG": the BWCC dialog class. A dialog of this class is an ordinary
// dialog (DefDlgProc runs its dialog procedure) with a light grey face, on
// which static text and buttons are drawn grey as well. A dialog procedure
// that answers WM_CTLCOLOR itself keeps its own colours.
#include "platform/bwcc/bwcc_classes.h"
#include "platform/bwcc/bwcc_colors.h"

namespace bwcc {
namespace {

LRESULT DialogCtlColor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LONG proc = GetWindowLong(hwnd, DWL_DLGPROC);
    if (proc != 0) {
        LRESULT own = CallWindowProc(proc, hwnd, WM_CTLCOLOR, wParam, lParam);
        if (own != 0) {
            return own;
        }
    }
    HBRUSH brush = CtlColor(static_cast<HDC>(wParam), HIWORD(lParam));
    if (brush) {
        return brush;
    }
    // The dialog procedure has had its say: DefDlgProc would ask it again.
    return DefWindowProc(hwnd, WM_CTLCOLOR, wParam, lParam);
}

LRESULT CALLBACK BorDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CTLCOLOR:
            return DialogCtlColor(hwnd, wParam, lParam);
        case WM_ERASEBKGND: {
            RECT rc{};
            GetClientRect(hwnd, &rc);
            HDC hdc = static_cast<HDC>(wParam);
            HBRUSH brush =
                static_cast<HBRUSH>(DialogCtlColor(hwnd, hdc, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
            FillRect(hdc, &rc, brush ? brush : FaceBrush());
            return TRUE;
        }
        default:
            return DefDlgProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

bool RegisterBorDlg(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = BorDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BORDLG";
    return RegisterClass(&wc) != 0;
}

}  // namespace bwcc
