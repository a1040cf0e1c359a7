// Library entry and exit: the class "tbctl" is registered once for the
// module's instance when it is loaded.

#include "controls/toolbar/library.h"

#include "controls/toolbar/tbctl.h"
#include "controls/toolbar/toolbar_instance.h"
#include "platform/user/user.h"

HINSTANCE hInst = 0;

namespace {

constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS;
static_assert(kClassStyle == 0x4008);

void RegisterToolbarClass(HINSTANCE instance) {
    WNDCLASS wc{};
    if (GetClassInfo(instance, TBC_CLASSNAME, &wc)) {
        return;
    }
    wc.style = kClassStyle;
    wc.lpfnWndProc = TOOLBARWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = tbctl::kWindowExtraBytes;
    wc.hInstance = instance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = TBC_CLASSNAME;
    RegisterClass(&wc);
}

}  // namespace

// Loading succeeds even when the class cannot be registered: CREATETOOLBAR
// then answers 0.
extern "C" int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    hInst = hInstance;
    RegisterToolbarClass(hInstance);
    return 1;
}

// The window system drops a freed module's classes itself.
extern "C" int WEP(int) {
    return 1;
}
