// A test module: records the instance LIBMAIN was given, loads a second
// module while it starts and frees it when it ends, and lets the test watch
// its exit procedure.
#include "platform/kernel/kernel.h"

namespace {
HINSTANCE instanceSeen = 0;
HINSTANCE inner = 0;
int* wepCalls = nullptr;
}  // namespace

extern "C" int LIBMAIN(HINSTANCE hInstance, WORD, WORD, LPSTR) {
    instanceSeen = hInstance;
    inner = LoadLibrary("KINNER.DLL");
    return 1;
}

extern "C" int WEP(int) {
    if (inner >= HINSTANCE_ERROR) {
        FreeLibrary(inner);
    }
    if (wepCalls != nullptr) {
        ++*wepCalls;
    }
    return 1;
}

extern "C" HINSTANCE KTEST_INSTANCE() {
    return instanceSeen;
}
extern "C" HINSTANCE KTEST_OWNINSTANCE() {
    return GetInstanceOfAddress(&instanceSeen);
}
extern "C" void KTEST_WATCHWEP(int* calls) {
    wepCalls = calls;
}
