// Library entry and exit: the class "KVHelpClass" with its yellow
// background is registered when the module is loaded; the module fails to
// load without it.

#include "controls/quickhelp/popinfo.h"
#include "controls/quickhelp/quick_help.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

HINSTANCE HLIBINSTANCE = 0;
HWND HHELPWND = 0;
HFONT HHELPFONT = 0;
WORD WHELPNUMBER = 0;

namespace {

constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
static_assert(kClassStyle == 0x400B);

HBRUSH yellowBrush = 0;

}  // namespace

extern "C" int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    HLIBINSTANCE = hInstance;
    yellowBrush = CreateSolidBrush(RGB(255, 255, 0));
    WNDCLASS wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = QHWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = yellowBrush;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = QH_CLASSNAME;
    if (RegisterClass(&wc) == 0) {
        DeleteObject(yellowBrush);
        yellowBrush = 0;
        return 0;
    }
    return 1;
}

// The window system drops a freed module's classes; the popup and the
// class brush go here, so a module loaded again starts afresh.
extern "C" int WEP(int) {
    if (HHELPWND != 0) {
        DestroyWindow(HHELPWND);
    }
    if (yellowBrush != 0) {
        DeleteObject(yellowBrush);
        yellowBrush = 0;
    }
    return 1;
}
