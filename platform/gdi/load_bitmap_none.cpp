// LoadBitmap in a build without the kernel: there are no resources to load.
#include "platform/gdi/gdi.h"

HBITMAP LoadBitmap(HINSTANCE, LPCSTR) {
    return 0;
}
