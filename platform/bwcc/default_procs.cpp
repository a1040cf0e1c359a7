// BWCCDefWindowProc and BWCCDefDlgProc: the default procedures with the BWCC
// colours for the window itself and the static text and buttons on it.
#include "platform/bwcc/bwcc.h"
#include "platform/bwcc/bwcc_colors.h"

extern "C" LRESULT BWCCDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOR) {
        HBRUSH brush = bwcc::CtlColor(static_cast<HDC>(wParam), HIWORD(lParam));
        if (brush) {
            return brush;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

extern "C" LRESULT BWCCDefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOR) {
        HBRUSH brush = bwcc::CtlColor(static_cast<HDC>(wParam), HIWORD(lParam));
        if (brush) {
            return brush;
        }
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

extern "C" int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBox(owner, text, caption, type);
}
