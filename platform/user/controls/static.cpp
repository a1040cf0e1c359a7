// The STATIC control: left, right and centred text (word-wrapped, with '&'
// mnemonics unless SS_NOPREFIX), simple text, and the black, grey and white
// rectangles and frames.
#include <memory>

#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_state.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/draw3d.h"

namespace controls {
namespace {

struct StaticState {
    HFONT font = 0;
};

// Never destroyed: windows, and so their messages, may outlive static objects.
ControlStateTable<StaticState>& g_statics = *new ControlStateTable<StaticState>();

void PaintText(HWND hwnd, HDC hdc, const StaticState& s, DWORD kind) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    HBRUSH bg = ControlColors(hwnd, hdc, CTLCOLOR_STATIC);
    FillRect(hdc, &rc, bg);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrSystem(s.font));
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) {
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    UINT format = DT_NOCLIP | DT_EXPANDTABS;
    switch (kind) {
        case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            format |= DT_LEFT | DT_SINGLELINE;
            break;
        default:
            format |= DT_LEFT | DT_WORDBREAK;
            break;
    }
    if (StyleOf(hwnd) & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    std::string text = WindowText(hwnd);
    DrawText(hdc, text.c_str(), -1, &rc, format);
    SelectObject(hdc, oldFont);
}

COLORREF ShapeColor(DWORD kind) {
    switch (kind) {
        case SS_GRAYRECT:
        case SS_GRAYFRAME:
            return GetSysColor(COLOR_BTNSHADOW);
        case SS_WHITERECT:
        case SS_WHITEFRAME:
            return GetSysColor(COLOR_WINDOW);
        default:
            return GetSysColor(COLOR_WINDOWFRAME);
    }
}

void Paint(HWND hwnd, StaticState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    DWORD kind = StyleOf(hwnd) & 0x0F;
    switch (kind) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            FillSolid(hdc, rc, ShapeColor(kind));
            break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            FrameSolid(hdc, rc, ShapeColor(kind));
            break;
        case SS_ICON:
            break;
        default:
            PaintText(hwnd, hdc, s, kind);
            break;
    }
    EndPaint(hwnd, &ps);
}

LRESULT StaticWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                            const std::shared_ptr<StaticState>& s) {
    if (std::optional<LRESULT> r = CaptionMessage(hwnd, s->font, msg, wParam, lParam)) {
        return *r;
    }
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Nothing to erase: text and rectangles paint their whole client
            // area, and frames are hollow, so what lies inside one is what
            // the parent painted there (a progress bar drawn over a frame's
            // inside stays visible).
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_statics.Dispatch(hwnd, msg, wParam, lParam, StaticWindowMessage);
}

}  // namespace

void RegisterStaticClass() {
    RegisterControlClass("STATIC", StaticProc, 0, IDC_ARROW);
}

}  // namespace controls
