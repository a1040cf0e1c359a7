// A build without the kernel has no resources and no global blocks.
#include "platform/gdi/gdi.h"

HBITMAP LoadBitmap(HINSTANCE, LPCSTR) {
    return 0;
}
HBRUSH CreateDIBPatternBrush(HGLOBAL, UINT) {
    return 0;
}
