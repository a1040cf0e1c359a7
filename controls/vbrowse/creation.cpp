/*
 * Builds a control in a fixed order: state block, child windows, fonts, page size, then the scroll
 * bar's range and thumb. The block comes first because the font handle is stored in it, and the
 * fonts precede measuring because the list's line height depends on them. Destruction deletes the
 * font but leaves the block itself to DetachState.
 */
#include "controls/vbrowse/creation.h"

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/library.h"
#include "controls/vbrowse/page_fill.h"
#include "controls/vbrowse/page_lines.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace vbrowse {

namespace {

constexpr int kEditHeight = 20;
constexpr int kScrollWidth = 18;

HWND MakeChild(HWND hwnd, LPCSTR cls, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindow(cls, "", style, x, y, w, h, hwnd, static_cast<HMENU>(id), HLIBINSTANCE,
                        nullptr);
}

void MakeChildren(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int w = client.right - client.left;
    int h = client.bottom - client.top;
    MakeChild(hwnd, "EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT, 0, 0, w, kEditHeight,
              VLB_IDEDIT);
    // In a 200 by 120 client area the list starts at (1, 21) and is 181 wide and 98 high. It ends
    // at x 182, where the scroll bar begins, and at y 119, one pixel above the bottom.
    MakeChild(hwnd, "LISTBOX",
              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | LBS_NOTIFY | LBS_USETABSTOPS |
                  LBS_NOINTEGRALHEIGHT,
              1, kEditHeight + 1, w - kScrollWidth - 1, h - kEditHeight - 2, VLB_IDLIST);
    MakeChild(hwnd, "SCROLLBAR", WS_CHILD | WS_VISIBLE | SBS_VERT, w - kScrollWidth, kEditHeight,
              kScrollWidth, h - kEditHeight, VLB_IDSCROLL);
}

// A normal-weight copy of the parent's font, or 0. A parent without a font
// leaves the children on the system font.
HFONT MakeListFont(HFONT parentFont) {
    if (parentFont == 0) {
        return 0;
    }
    LOGFONT lf{};
    if (GetObject(parentFont, sizeof lf, &lf) != sizeof lf) {
        return 0;
    }
    lf.lfWeight = FW_NORMAL;
    return CreateFontIndirect(&lf);
}

void SetFonts(HWND hwnd) {
    auto parentFont = static_cast<HFONT>(SendMessage(GetParent(hwnd), WM_GETFONT, 0, 0));
    HFONT font = MakeListFont(parentFont);
    {
        StateRef state(hwnd);
        if (state) {
            state->hFont = font;
        }
    }
    // The parent's own font is a fallback for display and is not recorded in hFont, so
    // DestroyControl never deletes it.
    HFONT shown = font != 0 ? font : parentFont;
    if (shown == 0) {
        return;
    }
    SendMessage(ListOf(hwnd), WM_SETFONT, shown, FALSE);
    SendMessage(EditOf(hwnd), WM_SETFONT, shown, FALSE);
}

}  // namespace

LRESULT CreateControl(HWND hwnd) {
    if (!AttachState(hwnd)) {
        return -1;
    }
    MakeChildren(hwnd);
    SetFonts(hwnd);
    {
        // Measured now as well, so a VLB_FILLFROM before the first VLB_RESET
        // fills a real page.
        int lines = MeasurePage(hwnd);
        StateRef state(hwnd);
        if (state) {
            // MeasurePage caps its result at INT16_MAX, so the cast keeps the value.
            state->NITEMS = static_cast<INT16>(lines);
        }
    }
    SetScrollRange(ScrollOf(hwnd), SB_CTL, kThumbFirst, kThumbLast, TRUE);
    SetThumb(hwnd, kThumbFirst);
    return 1;
}

LRESULT DestroyControl(HWND hwnd) {
    StateRef state(hwnd);
    if (state && state->hFont != 0) {
        DeleteObject(state->hFont);
        // Zeroing the handle keeps a repeated call from deleting the font twice.
        state->hFont = 0;
    }
    return 1;
}

}  // namespace vbrowse
