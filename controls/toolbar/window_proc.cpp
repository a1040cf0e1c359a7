// The toolbar's window procedure: its TBC_ messages, the mouse, painting,
// and the messages it passes on to its owner.

#include "controls/toolbar/bitmap_table.h"
#include "controls/toolbar/button_list.h"
#include "controls/toolbar/creation.h"
#include "controls/toolbar/mouse.h"
#include "controls/toolbar/paint.h"
#include "controls/toolbar/tbctl.h"
#include "controls/toolbar/toolbar_instance.h"
#include "platform/user/user.h"

namespace {

using namespace tbctl;

// Copies the handle out, so the block is unlocked again before ToOwner sends anything.
HWND OwnerOf(HWND hwnd) {
    InstanceRef inst(hwnd);
    return inst ? inst->hwndOwner : 0;
}

LRESULT ToOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without an instance there is no owner to tell, and the message is dropped.
    if (HWND owner = OwnerOf(hwnd)) {
        SendMessage(owner, msg, wParam, lParam);
    }
    return 0;
}

HWND ParentOf(LPARAM createStruct) {
    return reinterpret_cast<const CREATESTRUCT*>(createStruct)  // NOLINT(performance-no-int-to-ptr)
        ->hwndParent;
}

int X(LPARAM lParam) {
    // The cast keeps the sign for points left of the client area: a low word of 0xFFFB becomes -5,
    // not 65531. Y does the same for points above it.
    return static_cast<INT16>(LOWORD(lParam));
}
int Y(LPARAM lParam) {
    return static_cast<INT16>(HIWORD(lParam));
}

// The glyph count travels in a WORD; a strip cannot hold more than 0x7FFF.
int GlyphCount(WPARAM wParam) {
    return wParam > 0x7FFF ? 0x7FFF : wParam;
}

}  // namespace

extern "C" LRESULT TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // The result is the answer to WM_CREATE, where -1 makes the window creation fail.
            return CreateToolbar(hwnd, ParentOf(lParam));
        case WM_DESTROY:
            DestroyToolbar(hwnd);
            return 0;
        case WM_SIZE:
            FitToParent(hwnd);
            return 0;
        case WM_PAINT:
            TOOLBARPAINT(hwnd);
            return 0;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_COMMAND:
            return ToOwner(hwnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN:
            LeftButtonDown(hwnd, X(lParam), Y(lParam));
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(hwnd, X(lParam), Y(lParam));
            return 0;
        case WM_LBUTTONUP:
            LeftButtonUp(hwnd, X(lParam), Y(lParam));
            return 0;
        case TBC_ENABLE:
        case TBC_CHECK:
        case TBC_PRESS:
        case TBC_HIDE:
        case TBC_INDETERMINATE:
            // The five messages share one function, which gets msg to tell them apart. Only the
            // low word of lParam counts, so 0x00010000 reads as false.
            return SetStateBit(hwnd, msg, wParam, LOWORD(lParam) != 0);
        case TBC_ISENABLED:
        case TBC_ISCHECKED:
        case TBC_ISPRESSED:
        case TBC_ISHIDDEN:
        case TBC_ISINDETERMINATE:
            return QueryStateBit(hwnd, msg, wParam);
        case TBC_SETSTATE:
            // Just the low byte of lParam is taken as the new state.
            return SetState(hwnd, wParam, LOBYTE(LOWORD(lParam)));
        case TBC_GETSTATE:
            return GetState(hwnd, wParam);
        case TBC_ADDBITMAP:
            // The high word carries a bitmap handle when the caller passes its own bitmap with 0
            // in the low word, as paint_test.cpp does.
            return AddBitmap(hwnd, GlyphCount(wParam), LOWORD(lParam), HIWORD(lParam));
        case TBC_ADDBUTTONS:
            // Here wParam is the number of records and -1 takes the place of a position; for
            // TBC_INSERTBUTTON wParam is the position and the number is fixed at 1.
            return InsertButtons(hwnd, -1, wParam, TbButtonOf(lParam));
        case TBC_INSERTBUTTON:
            return InsertButtons(hwnd, wParam, 1, TbButtonOf(lParam));
        case TBC_DELETEBUTTON:
            return DeleteButton(hwnd, wParam);
        case TBC_GETBUTTON:
            return GetButton(hwnd, wParam, TbButtonOf(lParam));
        case TBC_BUTTONCOUNT:
            return ButtonCount(hwnd);
        case TBC_POSITIONFROMID:
            return POSITIONFROMID(hwnd, wParam);
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
