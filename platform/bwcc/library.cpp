// The BWCC module: its start (LIBMAIN registers the classes), its exit, and
// the exports that make sure the classes exist when BWCC was linked directly
// rather than loaded by LoadLibrary.
#include "platform/bwcc/bwcc.h"
#include "platform/bwcc/bwcc_classes.h"

namespace bwcc {

bool RegisterAll(HINSTANCE instance) {
    static bool registered = false;
    if (registered) {
        return true;
    }
    if (instance == 0) {
        instance = GetInstanceOfAddress(reinterpret_cast<const void*>(&RegisterAll));
    }
    registered = RegisterBorDlg(instance) && RegisterBorShade(instance) && RegisterBorBtn(instance);
    return registered;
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
