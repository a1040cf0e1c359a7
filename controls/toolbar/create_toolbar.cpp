// CREATETOOLBAR: a toolbar window filled with its first strip and buttons.

#include "controls/toolbar/library.h"
#include "controls/toolbar/tbctl.h"
#include "platform/user/user.h"

extern "C" HWND CREATETOOLBAR(HWND parent, DWORD style, WORD id, int nBitmaps, HINSTANCE hBMInst,
                              WORD wBMID, const TBBUTTON* buttons, int numButtons) {
    HWND hwnd = CreateWindowEx(0, TBC_CLASSNAME, nullptr, style | WS_CHILD, 0, 0, 10, 10, parent,
                               static_cast<HMENU>(id), hInst, nullptr);
    if (hwnd == 0) {
        return 0;
    }
    // nBitmaps is the number of glyphs in the strip, not of strips. The module travels in the low
    // word and the resource id in the high word. Neither message's result affects the handle
    // returned.
    SendMessage(hwnd, TBC_ADDBITMAP, static_cast<WPARAM>(nBitmaps), MAKELPARAM(hBMInst, wBMID));
    SendMessage(hwnd, TBC_ADDBUTTONS, static_cast<WPARAM>(numButtons), TbButtonParam(buttons));
    return hwnd;
}
