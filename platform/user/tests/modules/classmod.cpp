// A module that registers a window class when it starts, as control
// libraries do, and leaves it registered when it ends.
#include "platform/windows.h"

namespace {

LRESULT CALLBACK ModuleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) return 77;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

extern "C" int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ModuleWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "ModuleClass";
    return RegisterClass(&wc) != 0;
}

extern "C" int WEP(int) {
    return 1;
}
