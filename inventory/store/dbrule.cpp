// The rule cursor. Unlike the template cursors it knows exactly three keys
// and refuses any other number.
#include "inventory/store/cursor.h"

DBRULE::DBRULE(HANDLE commHandle) : COMMHANDLE(commHandle) {
    XBUF.KEYNUM = 0;
    cursor_detail::Open(COMMHANDLE, &SETHANDLE, SETNUMBER);
}

DBRULE::~DBRULE() {
    cursor_detail::Close(COMMHANDLE, &SETHANDLE, SETNUMBER);
}

WORD DBRULE::SETKEY(unsigned short keyNumber) {
    constexpr auto& keys = RECORDSET<RULE_RECORD>::KEYS;
    if (keyNumber >= std::size(keys)) {
        return DBRULE_BADKEY;
    }
    const KEYRANGE& range = keys[keyNumber];
    std::memcpy(XBUF.KEYAREA.VALUE, reinterpret_cast<const BYTE*>(&XBUF.REC) + range.OFFSET,
                range.LENGTH);
    XBUF.KEYNUM = keyNumber;
    return 0;
}
