// Module-wide state of POPINFO.DLL: one popup for every caller of the module.
#pragma once

#include "platform/base/win16types.h"

extern HINSTANCE HLIBINSTANCE;  // the module, for its window and its strings
extern HWND HHELPWND;           // the popup, 0 when none exists
extern HFONT HHELPFONT;         // the popup's font, 0 when none exists
extern WORD WHELPNUMBER;        // the help number the popup shows (and repaints)

namespace popinfo {

// Shows help number `number` in the popup, drawing into `hdc` (0: the
// popup's own DC), and sizes the popup to the text; the number of characters
// of the body text, 0 when there was none.
int DRAWQUICKHELP(HDC hdc, WORD number);

}  // namespace popinfo
