// Helpers every standard control shares: notifying the parent, the control's
// font, its colours from WM_CTLCOLOR, and text measurement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/windows.h"

namespace controls {

// Sends WM_COMMAND in its Windows 3.1 packing: wParam = the control's id,
// lParam = MAKELONG(control window, notification code).
void Notify(HWND hwnd, WORD code);
void NotifyTo(HWND target, HWND hwnd, WORD code);

// The font a control draws with: the one given by WM_SETFONT, else the
// system font.
HFONT FontOrSystem(HFONT font);

// Asks the parent for the brush and colours of a control part (WM_CTLCOLOR
// with hdc and MAKELONG(hwnd, type)); falls back to the system colours.
HBRUSH ControlColors(HWND hwnd, HDC hdc, WORD type);

// The control's text as a string (GetWindowText without a fixed buffer).
std::string WindowText(HWND hwnd);

// Width and height of a run of text in the font selected into hdc.
int TextWidth(HDC hdc, std::string_view text);
int FontHeight(HDC hdc);

// Copies src into a caller's buffer of size bytes, always terminated, and
// returns the number of characters copied (0 when size is 0).
int CopyToBuffer(std::string_view src, char* dest, int size);

// Registers a standard control class: global, with the given class style
// and cursor, its procedure taking all the state it needs from its own table.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor);

// The messages a control with a caption and a font answers alike: a new
// caption or font (when asked to redraw) and being enabled or disabled all
// repaint it. Nothing for any other message.
std::optional<LRESULT> CaptionMessage(HWND hwnd, HFONT& font, UINT msg, WPARAM wParam,
                                      LPARAM lParam);

// Where a scroll request (the SB_ code of WM_VSCROLL or WM_HSCROLL) takes a
// position whose far end is `last`: by a line or a page, to the thumb, or to
// either end. Nothing for a request that moves nothing (SB_ENDSCROLL). The
// caller keeps the result within its range.
std::optional<int> ScrollTarget(WORD code, int pos, int line, int page, int thumb, int last);

// The pointer a message carries in lParam (a far pointer in the 16-bit API).
template <typename T>
T* LParamPointer(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);  // NOLINT(performance-no-int-to-ptr)
}

// The styles of a window, and its id within its parent.
DWORD StyleOf(HWND hwnd);
WORD IdOf(HWND hwnd);

}  // namespace controls
