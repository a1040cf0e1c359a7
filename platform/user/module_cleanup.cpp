// When a module is freed, its windows and window classes go with it: their
// procedures live in code that is about to be unmapped.
#include "platform/kernel/kernel.h"
#include "platform/user/internal.h"

namespace user {
namespace {

bool InModule(const void* address, HINSTANCE module) {
    return address && GetInstanceOfAddress(address) == module;
}

bool UsesModule(const Window* w, HINSTANCE module) {
    return InModule(reinterpret_cast<const void*>(w->proc), module) ||
           InModule(reinterpret_cast<const void*>(w->cls->proc), module) ||
           (w->dialog && InModule(reinterpret_cast<const void*>(w->dialog->proc), module));
}

void ForgetModule(HINSTANCE module) {
    // The windows first, while their procedures can still answer WM_DESTROY.
    for (HWND h : AllWindows()) {
        Window* w = Find(h);
        if (w && h != DesktopHandle() && !w->destroying && UsesModule(w, module)) {
            DestroyWindow(h);
        }
    }
    DropClassesOf(module, [module](WNDPROC proc) {
        return InModule(reinterpret_cast<const void*>(proc), module);
    });
}

}  // namespace

void WatchModules() {
    static bool watching = false;
    if (watching) {
        return;
    }
    watching = true;
    AddModuleFreeObserver(ForgetModule);
}

}  // namespace user
