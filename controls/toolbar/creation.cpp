#include "controls/toolbar/creation.h"

#include "controls/toolbar/shared_objects.h"
#include "controls/toolbar/tbctl.h"
#include "controls/toolbar/toolbar_instance.h"
#include "platform/user/user.h"

namespace tbctl {

// Each step that fails gives back what the steps before it took, so a
// refused window leaves every count as it was.
LRESULT CreateToolbar(HWND hwnd, HWND owner) {
    if (!CREATEDITHERBRUSH(0)) {
        return -1;
    }
    if (!INITGLOBALOBJECTS()) {
        FREEDITHERBRUSH();
        return -1;
    }
    if (!AttachInstance(hwnd, owner)) {
        FREEGLOBALOBJECTS();
        FREEDITHERBRUSH();
        return -1;
    }
    return 0;
}

// Only a window that got its block holds shares: a refused creation is
// destroyed too, and must not give back what it never took.
void DestroyToolbar(HWND hwnd) {
    if (DetachInstance(hwnd)) {
        FREEGLOBALOBJECTS();
        FREEDITHERBRUSH();
    }
}

void FitToParent(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent == 0) {
        return;
    }
    RECT client;
    GetClientRect(parent, &client);
    SetWindowPos(hwnd, 0, 0, 0, client.right + 2 * GetSystemMetrics(SM_CXBORDER), TBC_HEIGHT,
                 SWP_NOZORDER);
}

}  // namespace tbctl
