// A module whose initialisation fails, so that it must not stay loaded.
#include "platform/kernel/kernel.h"

extern "C" int LIBMAIN(HINSTANCE, WORD, WORD, LPSTR) {
    return 0;
}
