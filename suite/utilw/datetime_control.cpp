// "CustomDateTime": a recessed field showing the date and time of its last
// paint. There is no timer; every paint reads the clock again.
#include "suite/utilw/datetime_control.h"

#include <cstdio>
#include <ctime>

#include "platform/user/controls/draw3d.h"
#include "suite/utils/utils.h"
#include "suite/utilw/utilw.h"

namespace utilw {
namespace {

constexpr int kFontWord = 0;  // window word: the font given by WM_SETFONT
// Must cover the 16-bit word at kFontWord; it grows with every further window word.
constexpr int kExtraBytes = 2;

// The packed DOS values UTILS reads, for a broken-down local time.
DWORD DosDate(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0. March 1994 arrives as 94 and 2, and is packed as
    // year 14 and month 3.
    return static_cast<DWORD>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}
DWORD DosTime(const std::tm& t) {
    return static_cast<DWORD>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

void Paint(HWND hwnd) {
    char text[2 * UTILS_TEXT_SIZE];
    NowText(text);
    // The default procedure keeps the window text, so GetWindowText afterwards returns exactly
    // what this paint shows.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));

    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    controls::FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
    controls::Edge3d(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    HFONT font = static_cast<HFONT>(GetWindowWord(hwnd, kFontWord));
    // Without a font from WM_SETFONT the device context keeps its own, and old stays 0 so that
    // nothing is restored later.
    HGDIOBJ old = font ? SelectObject(hdc, font) : 0;
    // Leaves the face colour filled in above visible between the letters.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    RECT inside = {static_cast<INT16>(rc.left + 3), rc.top, rc.right, rc.bottom};
    DrawText(hdc, text, -1, &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The font must leave the device context before EndPaint gives that back; the control only
    // borrows the handle and does not delete it.
    if (old) {
        SelectObject(hdc, old);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK DateTimeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_SETFONT:
            SetWindowWord(hwnd, kFontWord, wParam);
            // The low word of lParam is the sender's request to redraw at once.
            if (LOWORD(lParam)) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_GETFONT:
            return GetWindowWord(hwnd, kFontWord);
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void NowText(char (&text)[2 * UTILS_TEXT_SIZE]) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DWORD date = DosDate(local);
    DWORD time = DosTime(local);
    char dateText[UTILS_TEXT_SIZE];
    char timeText[UTILS_TEXT_SIZE];
    // The packed values are passed by address as four bytes in memory, which on a little-endian
    // machine is the order UTILS expects.
    GETDATESTRING(&date, dateText);
    GETTIMESTRING(&time, timeText, 0);
    // Two texts of at most 19 characters, a blank and the terminator need 40 bytes, exactly the
    // size of the array.
    std::snprintf(text, sizeof text, "%s %s", dateText, timeText);
}

bool RegisterDateTimeClass(HINSTANCE instance) {
    WNDCLASS wc{};
    // CS_GLOBALCLASS lets other modules create the control by name. The redraw styles repaint all
    // of it on a change of size, since the edge follows the borders.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DateTimeProc;
    wc.cbWndExtra = kExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = UTILW_DATETIME_CLASS;
    return RegisterClass(&wc) != 0;
}

}  // namespace utilw
