// DRAWQUICKHELP: the body text of a help number in blue on yellow, the
// popup sized to it, and its title in the caption.

#include "controls/quickhelp/popinfo.h"
#include "controls/quickhelp/quick_help.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace popinfo {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kMargin = 10;        // the text's distance from the client area's edges
constexpr int kSizeExtra = 30;     // window size = the text's far edges + this
constexpr DWORD kBlockSize = 327;  // the string buffer's block
constexpr int kMaxChars = 325;
constexpr UINT kMeasure = DT_CALCRECT | DT_EXTERNALLEADING | DT_EXPANDTABS;
constexpr UINT kDraw = DT_EXTERNALLEADING | DT_EXPANDTABS;
constexpr UINT kSize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
static_assert(kMeasure == 0x640 && kDraw == 0x240 && kSize == 0x36);

// Makes the popup as large as the measured text needs. Only a size that
// differs is set: the client area of a sized popup is narrower than the
// window, so comparing with it would resize (and repaint) on every paint.
void FitTo(const RECT& text) {
    RECT window;
    GetWindowRect(HHELPWND, &window);
    const int width = text.right + kSizeExtra;
    const int height = text.bottom + kSizeExtra;
    if (window.right - window.left != width || window.bottom - window.top != height) {
        SetWindowPos(HHELPWND, 0, 0, 0, width, height, kSize);
    }
}

void DrawBody(HDC given, const char* text, WORD number) {
    RECT client;
    GetClientRect(HHELPWND, &client);
    RECT area{kMargin, kMargin, client.right, client.bottom};
    WHELPNUMBER = number;
    HDC hdc = given != 0 ? given : GetDC(HHELPWND);
    if (hdc == 0) {
        return;
    }
    SetTextColor(hdc, kBlue);
    SetBkColor(hdc, kYellow);
    HGDIOBJ oldFont = HHELPFONT != 0 ? SelectObject(hdc, HHELPFONT) : 0;
    DrawText(hdc, text, -1, &area, kMeasure);
    if (area.right != client.right || area.bottom != client.bottom) {
        FitTo(area);
    }
    DrawText(hdc, text, -1, &area, kDraw);
    if (oldFont != 0) {
        SelectObject(hdc, oldFont);
    }
    if (given == 0) {
        ReleaseDC(HHELPWND, hdc);
    }
}

}  // namespace

int DRAWQUICKHELP(HDC hdc, WORD number) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBlockSize);
    char* text = block != 0 ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (text == nullptr) {
        if (block != 0) {
            GlobalFree(block);
        }
        return 0;
    }
    const int length = LoadString(HLIBINSTANCE, number, text, kMaxChars + 1);
    if (length > 0) {
        DrawBody(hdc, text, number);
    }
    if (LoadString(HLIBINSTANCE, number + QH_TITLEOFFSET, text, kMaxChars + 1) > 0) {
        SetWindowText(HHELPWND, text);
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return length;
}

}  // namespace popinfo
