// The BWCC module: its start (LIBMAIN registers the classes), its exit, and
// the exports that make sure the classes exist when BWCC was linked directly
// rather than loaded by LoadLibrary.
#include "platform/bwcc/bwcc.h"
#include "platform/bwcc/bwcc_classes.h"

namespace bwcc {

// Registers the classes that do not exist (yet, or any more: the window
// system removes a module's classes when the module is freed, and the next
// load registers them again).
bool RegisterAll(HINSTANCE instance) {
    if (instance == 0) {
        instance = GetInstanceOfAddress(reinterpret_cast<const void*>(&RegisterAll));
    }
    WNDCLASS wc{};
    bool ok = true;
    if (!GetClassInfo(0, "BORDLG", &wc)) {
        ok = RegisterBorDlg(instance) && ok;
    }
    if (!GetClassInfo(0, "BorShade", &wc)) {
        ok = RegisterBorShade(instance) && ok;
    }
    if (!GetClassInfo(0, "BorBtn", &wc)) {
        ok = RegisterBorBtn(instance) && ok;
    }
    return ok;
}

}  // namespace bwcc

extern "C" {

BWCC_EXPORT int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    return bwcc::RegisterAll(hInstance) ? 1 : 0;
}

BWCC_EXPORT int WEP(int) {
    return 1;
}

WORD BWCCGetVersion() {
    bwcc::RegisterAll(0);
    return BWCC_VERSION;
}

BOOL BWCCRegister(HINSTANCE hInstance) {
    return bwcc::RegisterAll(hInstance) ? TRUE : FALSE;
}

}  // extern "C"
