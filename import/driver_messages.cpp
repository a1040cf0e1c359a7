// Which messages the import handles with its group of blocks still open:
// the ones that only bring the screen up to date. A modal box, a Cancel or
// a quit begins with another message, and the group is committed first.
#include "import/driver.h"
#include "platform/user/user.h"

bool ImportMessageIsQuiet(UINT message) {
    switch (message) {
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_TIMER:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_SETCURSOR:
        case WM_NCHITTEST:
            return true;
        default:
            return false;
    }
}
