// The COMMDLG module's start and exit; it keeps no state between calls.
#include "platform/commdlg/commdlg.h"

extern "C" {
COMMDLG_EXPORT int LIBMAIN(HINSTANCE, WORD, WORD, LPSTR) {
    return 1;
}
COMMDLG_EXPORT int WEP(int) {
    return 1;
}
}
