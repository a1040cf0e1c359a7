// The virtual browser list box "bordlg_VLISTBOX" (module VBROWSE.DLL).
//
// The control shows one page of a list that may be far too long to load. It
// keeps no more lines than its list area shows and asks its owner (its parent
// window) for the items one at a time through the VLBN_ requests below; the
// owner keeps the data and a cursor on it. An edit field above the list
// searches by typed text, a three-state scroll bar beside it moves by line
// and by page.
//
// Per-control state lives in a movable global memory block, one per window;
// its handle is kept in the window's extra bytes (word at offset 0).
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

// ---------------------------------------------------------------------------
// The record exchanged with the owner

#pragma pack(push, 1)
struct VLBITEM {
    BYTE status;     // 0: an item is delivered in text and data; else none
    char text[100];  // the item as one list line, NUL-terminated (tabs allowed)
    DWORD data;      // value kept with the line (a record identifier)
};
#pragma pack(pop)
static_assert(sizeof(VLBITEM) == 105);
static_assert(offsetof(VLBITEM, status) == 0);
static_assert(offsetof(VLBITEM, text) == 1);
static_assert(offsetof(VLBITEM, data) == 101);
using LPVLBITEM = VLBITEM*;

// The record a request or notification carries in its lParam.
inline LPVLBITEM VlbItemOf(LPARAM lParam) {
    return reinterpret_cast<LPVLBITEM>(lParam);  // NOLINT(performance-no-int-to-ptr)
}

// The control presets `status` to this before every request, so a request
// that the owner leaves unanswered reads as "no item" and nothing is shown
// from a record nobody filled. Owners write 0 or their own failure code.
constexpr BYTE VLB_NOTANSWERED = 0xFF;

// ---------------------------------------------------------------------------
// Messages the owner sends to the control

constexpr UINT VLB_RESET = 1525;         // fill one page from the first item; 1
constexpr UINT VLB_GETSELECTION = 1526;  // lParam LPVLBITEM; 0, or -1 when none selected
constexpr UINT VLB_FILLFROM = 1527;      // lParam LPVLBITEM: fill a page from this item; 1
constexpr UINT VLB_SETTABSTOPS = 1528;   // wParam count, lParam WORD* (dialog units); 1
constexpr UINT VLB_SETHEXTENT = 1529;    // wParam width in pixels; 1

// ---------------------------------------------------------------------------
// Requests and notifications the control sends to its owner: wParam is the
// control's id (0 for VLBN_FIND), lParam the control's working LPVLBITEM.

constexpr UINT VLBN_GETFIRST = 1625;
constexpr UINT VLBN_GETLAST = 1626;  // never sent by the control
constexpr UINT VLBN_GETNEXT = 1627;
constexpr UINT VLBN_GETPREV = 1628;
constexpr UINT VLBN_POSITION = 1629;
constexpr UINT VLBN_FIND = 1630;
constexpr UINT VLBN_DBLCLK = 1731;
constexpr UINT VLBN_SELCHANGE = 1732;

// ---------------------------------------------------------------------------
// The control's children, addressed by id from inside the control

constexpr int VLB_IDEDIT = 100;
constexpr int VLB_IDLIST = 101;
constexpr int VLB_IDSCROLL = 102;

constexpr const char VLB_CLASSNAME[] = "bordlg_VLISTBOX";

// ---------------------------------------------------------------------------
// Exports (ordinals kept as documentation: WEP 1, the dialog-editor
// functions 2 to 4, MAINWNDPROC 5)

using VLBSTRTOIDPROC = DWORD (*)(LPSTR);
using VLBIDTOSTRPROC = WORD (*)(WORD, LPSTR, WORD);

#define VBROWSE_EXPORT __attribute__((visibility("default")))

extern "C" {
VBROWSE_EXPORT int LIBMAIN(HINSTANCE hInstance, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
VBROWSE_EXPORT int WEP(int nParam);
VBROWSE_EXPORT HGLOBAL BORDLG_VLISTBOXINFO();
VBROWSE_EXPORT HGLOBAL BORDLG_VLISTBOXSTYLE(HWND hWnd, HGLOBAL hCtlStyle, VLBSTRTOIDPROC lpStrToId,
                                            VLBIDTOSTRPROC lpIdToStr);
VBROWSE_EXPORT WORD BORDLG_VLISTBOXFLAGS(WORD wFlags, LPSTR lpszString, WORD wMaxString);
VBROWSE_EXPORT LRESULT MAINWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
}

// Function types for callers that reach the exports through GetProcAddress.
using VLBINFOPROC = HGLOBAL (*)();
using VLBSTYLEPROC = HGLOBAL (*)(HWND, HGLOBAL, VLBSTRTOIDPROC, VLBIDTOSTRPROC);
using VLBFLAGSPROC = WORD (*)(WORD, LPSTR, WORD);
