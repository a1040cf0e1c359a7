// Library entry and exit: the window class is registered when the module is
// loaded (a failed registration refuses the load) and goes when it is freed.

#include "controls/vbrowse/library.h"

#include "controls/vbrowse/control_state.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/user/user.h"

HINSTANCE HLIBINSTANCE = 0;

namespace {

constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
static_assert(kClassStyle == 0x400B);

bool RegisteredBy(HINSTANCE hInstance) {
    WNDCLASS wc{};
    return GetClassInfo(hInstance, VLB_CLASSNAME, &wc) != 0;
}

bool RegisterControlClass(HINSTANCE hInstance) {
    WNDCLASS wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = vbrowse::kWindowExtraBytes;
    wc.hInstance = hInstance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = VLB_CLASSNAME;
    return RegisterClass(&wc) != 0;
}

}  // namespace

extern "C" int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    if (HLIBINSTANCE == hInstance && RegisteredBy(hInstance)) {
        return 1;
    }
    if (!RegisterControlClass(hInstance)) {
        return 0;
    }
    HLIBINSTANCE = hInstance;
    return 1;
}

// The class goes with the module: the window system drops a freed module's
// classes itself, so the exit has nothing to undo.
extern "C" int WEP(int) {
    return 1;
}
