// Library entry and exit: "CustomDateTime" is registered when the module is
// loaded and goes with it when it is freed (the window system drops a freed
// module's classes).
#include "platform/windows.h"
#include "suite/utilw/datetime_control.h"
#include "suite/utilw/utilw.h"

extern "C" __attribute__((visibility("default"))) int LIBMAIN(HINSTANCE hInstance, WORD, WORD,
                                                              LPSTR) {
    WNDCLASS wc{};
    if (GetClassInfo(hInstance, UTILW_DATETIME_CLASS, &wc)) {
        return 1;
    }
    return utilw::RegisterDateTimeClass(hInstance) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int WEP(int) {
    return 1;
}
