// The rule cursor. Unlike the template cursors it knows exactly three keys
// and refuses any other number.
#include "inventory/store/cursor.h"

DBRULE::DBRULE(HANDLE commHandle) : CURSORBODY(commHandle, 0) {}

WORD DBRULE::SETKEY(unsigned short keyNumber) {
    return SELECTKEY(keyNumber) ? 0 : DBRULE_BADKEY;
}
