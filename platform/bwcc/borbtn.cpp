// "BorBtn": BWCC's bitmap push button. It behaves exactly as a push button
// (the standard BUTTON procedure does the work) and shows one of three
// pictures from the resources of the module that created it: bitmap 1000 + id
// normally, 3000 + id while pressed, 5000 + id while it has the focus. The
// button takes the size of its normal picture. Without pictures it is drawn
// as an ordinary push button with its text.
#include "platform/bwcc/bwcc.h"
#include "platform/bwcc/bwcc_classes.h"
#include "platform/user/controls/draw3d.h"

namespace bwcc {
namespace {

WNDPROC g_buttonProc = nullptr;

constexpr LRESULT kStatePushed = 0x4;
constexpr LRESULT kStateFocus = 0x8;

HBITMAP Picture(HWND hwnd, int offset) {
    HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
    int id = GetDlgCtrlID(hwnd);
    return LoadBitmap(inst, MAKEINTRESOURCE(static_cast<WORD>(offset + id)));
}

bool PictureSize(HBITMAP bmp, int* w, int* h) {
    BITMAP info{};
    if (bmp == 0 || GetObject(bmp, sizeof info, &info) == 0) {
        return false;
    }
    *w = info.bmWidth;
    *h = info.bmHeight;
    return true;
}

// Greys a disabled picture: every other pixel becomes the face colour.
void Dim(HDC hdc, int w, int h) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < h; ++y) {
        for (int x = (y & 1); x < w; x += 2) {
            SetPixel(hdc, x, y, face);
        }
    }
}

bool PaintPicture(HWND hwnd) {
    LRESULT state = CallWindowProc(g_buttonProc, hwnd, BM_GETSTATE, 0, 0);
    int offset = (state & kStatePushed)  ? kBorBtnPressed
                 : (state & kStateFocus) ? kBorBtnFocused
                                         : kBorBtnNormal;
    HBITMAP bmp = Picture(hwnd, offset);
    if (bmp == 0 && offset != kBorBtnNormal) {
        bmp = Picture(hwnd, kBorBtnNormal);
    }
    int w = 0, h = 0;
    if (!PictureSize(bmp, &w, &h)) {
        if (bmp) {
            DeleteObject(bmp);
        }
        return false;
    }
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(hdc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    if (!IsWindowEnabled(hwnd)) {
        Dim(hdc, w, h);
    }
    EndPaint(hwnd, &ps);
    return true;
}

void FitToPicture(HWND hwnd) {
    HBITMAP bmp = Picture(hwnd, kBorBtnNormal);
    int w = 0, h = 0;
    if (PictureSize(bmp, &w, &h)) {
        SetWindowPos(hwnd, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (bmp) {
        DeleteObject(bmp);
    }
}

LRESULT CALLBACK BorBtnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            LRESULT r = CallWindowProc(g_buttonProc, hwnd, msg, wParam, lParam);
            FitToPicture(hwnd);
            return r;
        }
        case WM_PAINT:
            if (PaintPicture(hwnd)) {
                return 0;
            }
            break;
        case WM_CTLCOLOR:
            return BWCCDefWindowProc(hwnd, msg, wParam, lParam);
        default:
            break;
    }
    return CallWindowProc(g_buttonProc, hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterBorBtn(HINSTANCE instance) {
    WNDCLASS button{};
    if (!GetClassInfo(0, "BUTTON", &button)) {
        return false;
    }
    g_buttonProc = button.lpfnWndProc;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = BorBtnProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BorBtn";
    return RegisterClass(&wc) != 0;
}

}  // namespace bwcc
