// The toolbar control "tbctl" (module TBCTL.DLL): a row of three-dimensional
// bitmap buttons across the top of a window, drawn in the system colours.
//
// Use:
//   HINSTANCE lib = LoadLibrary("TBCTL.DLL");      // registers the class
//   auto create = reinterpret_cast<CREATETOOLBARPROC>(GetProcAddress(lib, "CREATETOOLBAR"));
//   HWND bar = create(hwndMain, WS_VISIBLE, IDC_TOOLBAR, 12, hInstance, IDB_BUTTONS,
//                     buttons, count);
//   ... forward WM_SIZE of hwndMain to the bar: SendMessage(bar, WM_SIZE, 0, 0)
//
// The toolbar is a child 32 pixels high that takes its parent's client width
// whenever it receives WM_SIZE. Buttons are 26 x 28 cells holding a 22 x 23
// glyph from one or more bitmap strips (16 colours; black, dark grey, light
// grey, white, pure blue and magenta are drawn in the button text, shadow,
// face, highlight, selection and window colours of the current scheme).
//
// The owner (the parent given at creation) receives:
//   WM_COMMAND(idCmd, 0)                              a click completed on an enabled button
//   WM_COMMAND(toolbar id, MAKELONG(idCmd, TBCN_BUTTONDOWN))  the left button went down on it
//   WM_COMMAND(toolbar id, MAKELONG(idCmd, TBCN_BUTTONUP))    ... and came up again
// and the WM_DRAWITEM, WM_MEASUREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and
// WM_COMMAND messages that reach the toolbar, unchanged.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

// ---------------------------------------------------------------------------
// The button record: the caller's arrays and the toolbar's own list

#pragma pack(push, 1)
struct TBBUTTON {
    INT16 iGlyph;  // glyph index over all strips in the order added; a separator's width
    WORD idCmd;    // command reported to the owner, and the button's address
    BYTE bState;   // TBSTATE_ bits
    BYTE bStyle;   // TBSTYLE_ bits
};
#pragma pack(pop)
static_assert(sizeof(TBBUTTON) == 6);
static_assert(offsetof(TBBUTTON, iGlyph) == 0);
static_assert(offsetof(TBBUTTON, idCmd) == 2);
static_assert(offsetof(TBBUTTON, bState) == 4);
static_assert(offsetof(TBBUTTON, bStyle) == 5);
using LPTBBUTTON = TBBUTTON*;

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;  // held down by the mouse
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;  // takes no room in the row
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;

constexpr BYTE TBSTYLE_BUTTON = 0x00;  // a push button
constexpr BYTE TBSTYLE_SEP = 0x01;     // a gap of iGlyph pixels (8 when 0 or less)
constexpr BYTE TBSTYLE_CHECK = 0x02;   // each click toggles checked
constexpr BYTE TBSTYLE_GROUP = 0x04;   // with CHECK: one of a radio group of adjacent buttons
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_CHECK | TBSTYLE_GROUP;

// ---------------------------------------------------------------------------
// Messages (wParam, lParam -> result). "id" is a button's idCmd; setting
// messages answer 0 and query messages -1 when no button has that id.

constexpr UINT TBC_ENABLE = 0x401;           // id, LOWORD set/clear -> 1
constexpr UINT TBC_CHECK = 0x402;            // id, LOWORD set/clear -> 1 (keeps a group consistent)
constexpr UINT TBC_PRESS = 0x403;            // id, LOWORD set/clear -> 1
constexpr UINT TBC_HIDE = 0x404;             // id, LOWORD set/clear -> 1
constexpr UINT TBC_INDETERMINATE = 0x405;    // id, LOWORD set/clear -> 1
constexpr UINT TBC_ISENABLED = 0x409;        // id -> 0 or TBSTATE_ENABLED
constexpr UINT TBC_ISCHECKED = 0x40A;        // id -> 0 or TBSTATE_CHECKED
constexpr UINT TBC_ISPRESSED = 0x40B;        // id -> 0 or TBSTATE_PRESSED
constexpr UINT TBC_ISHIDDEN = 0x40C;         // id -> 0 or TBSTATE_HIDDEN
constexpr UINT TBC_ISINDETERMINATE = 0x40D;  // id -> 0 or TBSTATE_INDETERMINATE
constexpr UINT TBC_SETSTATE = 0x411;         // id, LOBYTE new state bits -> 1
constexpr UINT TBC_GETSTATE = 0x412;         // id -> the state byte
// glyph count, MAKELONG(module instance, resource id) or MAKELONG(0, bitmap
// handle) -> index of the strip's first glyph, -1 when memory is short
constexpr UINT TBC_ADDBITMAP = 0x413;
constexpr UINT TBC_ADDBUTTONS = 0x414;      // count, LPTBBUTTON -> 1, 0 when memory is short
constexpr UINT TBC_INSERTBUTTON = 0x415;    // position, LPTBBUTTON (one) -> 1, 0
constexpr UINT TBC_DELETEBUTTON = 0x416;    // position -> 1, 0 past the end
constexpr UINT TBC_GETBUTTON = 0x417;       // position, LPTBBUTTON (6 bytes) -> 1, 0 past the end
constexpr UINT TBC_BUTTONCOUNT = 0x418;     // -> buttons, separators and hidden ones included
constexpr UINT TBC_POSITIONFROMID = 0x419;  // id -> list position, -1

// Notification codes in the high word of WM_COMMAND's lParam.
constexpr WORD TBCN_BUTTONDOWN = 0x0201;
constexpr WORD TBCN_BUTTONUP = 0x0203;

constexpr const char TBC_CLASSNAME[] = "tbctl";
constexpr int TBC_HEIGHT = 32;  // the toolbar window's height
constexpr int TBC_GLYPHWIDTH = 22;
constexpr int TBC_GLYPHHEIGHT = 23;

// The button record's pointer in lParam.
inline LPTBBUTTON TbButtonOf(LPARAM lParam) {
    return reinterpret_cast<LPTBBUTTON>(lParam);  // NOLINT(performance-no-int-to-ptr)
}
inline LPARAM TbButtonParam(const TBBUTTON* button) {
    return reinterpret_cast<LPARAM>(button);
}

// ---------------------------------------------------------------------------
// Exports (ordinals kept as documentation: WEP 1, CREATETOOLBAR 2,
// TOOLBARWNDPROC 3)

#define TBCTL_EXPORT __attribute__((visibility("default")))

extern "C" {
TBCTL_EXPORT int LIBMAIN(HINSTANCE hInstance, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
TBCTL_EXPORT int WEP(int nParam);
// A toolbar child of `parent` (style | WS_CHILD, child id `id`) with the strip
// `wBMID` of module `hBMInst` holding `nBitmaps` glyphs and `numButtons`
// buttons; 0 when the window cannot be made.
TBCTL_EXPORT HWND CREATETOOLBAR(HWND parent, DWORD style, WORD id, int nBitmaps, HINSTANCE hBMInst,
                                WORD wBMID, const TBBUTTON* buttons, int numButtons);
TBCTL_EXPORT LRESULT TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}

// For callers that reach the exports through GetProcAddress.
using CREATETOOLBARPROC = HWND (*)(HWND, DWORD, WORD, int, HINSTANCE, WORD, const TBBUTTON*, int);
