// Record cursors: the only way invmaint reaches a record set.
//
// A cursor owns the set's open handle, one record buffer, one key area and
// the current key number, laid out as the set's transfer block at the tail
// of the object. Building a cursor opens its set; destroying it closes the
// set, even when the open failed (a failed open only shows in the failures
// of later operations). Cursors cannot be copied: two copies would close the
// same set twice.
//
// Usage: fill the record (Rec()), then Call(KV_GETEQUAL) and so on with the
// operation codes of kvcomreq.h. Get position and get direct have their own
// helpers because they move a position rather than the block.
#pragma once

#include <cstring>
#include <iterator>

#include "inventory/store/records.h"
#include "suite/kvcomreq/kvcomreq.h"

// Status of SETKEY on a rule cursor given a key number the rule set lacks.
constexpr WORD DBRULE_BADKEY = 0xA00B;

// The abstract cursor. The virtual operations are in the order of their
// slots; every cursor class implements all of them.
class BFILE {
  public:
    virtual ~BFILE() {}
    // Selects key n and copies its value from the record to the start of
    // the key area.
    virtual WORD SETKEY(unsigned short keyNumber) = 0;
    virtual LPVOID GETXBUF() = 0;  // the transfer block (its key number field)
    virtual WORD GETXBUFLEN() = 0;
    virtual WORD GETRECLEN() = 0;
    virtual LPVOID GETRECBUF() = 0;
    virtual WORD GETKEYNUM() = 0;
    virtual LPVOID GETKEYBUF() = 0;
    virtual WORD GETKEYLEN() = 0;
};

namespace cursor_detail {
// One call of the transaction entry point on a cursor's set.
inline WORD Request(HANDLE comm, HANDLE* set, WORD code, LPVOID data, WORD length) {
    WORD scratch = 0;
    DWORD scratch32 = 0;
    return QRTSOFTWAREINVENTORY(0, comm, &scratch, code, set, &scratch32, data, length);
}
inline void Open(HANDLE comm, HANDLE* set, WORD setNumber) {
    HANDLE commCopy = comm;
    Request(comm, set, KV_OPENCODE(setNumber), &commCopy, sizeof commCopy);
}
inline void Close(HANDLE comm, HANDLE* set, WORD setNumber) {
    Request(comm, set, KV_CLOSECODE(setNumber), nullptr, 0);
}
}  // namespace cursor_detail

// The body every cursor class shares: the set handle, the communication
// handle and the transfer block, in that order, and every virtual operation
// but SETKEY. Building it stores the key number and the handle and opens
// the set; destroying it closes the set.
template <typename RECORD, typename KEY>
class CURSORBODY : public BFILE {
  public:
    using BLOCK = XFERBLOCK<RECORD, KEY>;
    static constexpr WORD SETNUMBER = RECORDSET<RECORD>::SET;

    CURSORBODY(HANDLE commHandle, unsigned short keyNumber) : COMMHANDLE(commHandle) {
        XBUF.KEYNUM = keyNumber;
        cursor_detail::Open(COMMHANDLE, &SETHANDLE, SETNUMBER);
    }
    ~CURSORBODY() override { cursor_detail::Close(COMMHANDLE, &SETHANDLE, SETNUMBER); }
    CURSORBODY(const CURSORBODY&) = delete;
    CURSORBODY& operator=(const CURSORBODY&) = delete;

    LPVOID GETXBUF() override { return &XBUF; }
    WORD GETXBUFLEN() override { return sizeof(BLOCK); }
    WORD GETRECLEN() override { return sizeof(RECORD); }
    LPVOID GETRECBUF() override { return &XBUF.REC; }
    WORD GETKEYNUM() override { return XBUF.KEYNUM; }
    LPVOID GETKEYBUF() override { return &XBUF.KEYAREA; }
    WORD GETKEYLEN() override { return sizeof(KEY); }

    // The record buffer.
    RECORD& Rec() { return XBUF.REC; }
    // Issues record operation `code` (KV_GETFIRST ... KV_GETGE) with the block.
    WORD Call(WORD code) {
        return cursor_detail::Request(COMMHANDLE, &SETHANDLE, code, &XBUF, sizeof(BLOCK));
    }
    // Tells the store the values of key `keyNumber` that get equal will
    // look up next, one in the key fields of each of `count` records
    // (KVSEEKAHEAD in kvcomreq.h).
    WORD SeekAhead(unsigned short keyNumber, const RECORD* records, WORD count) {
        return KVSEEKAHEAD(COMMHANDLE, SETHANDLE, keyNumber, records, count, sizeof(RECORD));
    }
    // Get position: the current record's position into *position.
    WORD GetPosition(DWORD* position) {
        return cursor_detail::Request(COMMHANDLE, &SETHANDLE, KV_GETPOS, position, 4);
    }
    // Get direct: reads the record at `position`; the block's key number
    // becomes the current key for get next and get previous.
    WORD GetDirect(DWORD position) {
        std::memcpy(reinterpret_cast<BYTE*>(&XBUF) + 4, &position, 4);
        return Call(KV_GETDIRECT);
    }

    HANDLE SETHANDLE = 0;  // filled by the open; 0 when it failed
    HANDLE COMMHANDLE;     // copied at construction, passed on every call
    BLOCK XBUF;            // key number, record, key area

  protected:
    // Selects key `keyNumber` of the record's set, copying its value from
    // the record to the start of the key area; false, changing nothing,
    // when the set has no such key.
    bool SELECTKEY(unsigned short keyNumber) {
        constexpr auto& keys = RECORDSET<RECORD>::KEYS;
        if (keyNumber >= std::size(keys)) {
            return false;
        }
        const KEYRANGE& range = keys[keyNumber];
        std::memcpy(XBUF.KEYAREA.VALUE, reinterpret_cast<const BYTE*>(&XBUF.REC) + range.OFFSET,
                    range.LENGTH);
        XBUF.KEYNUM = keyNumber;
        return true;
    }
};

// A cursor on one of the six sets of RECORD (PATH, FILE, PROD, VEND, WKST,
// LINK). An unknown key number given to SETKEY is stored and the key area
// left alone; the store then refuses the positioning operations with it.
template <typename RECORD, typename KEY>
class DBTEMP : public CURSORBODY<RECORD, KEY> {
  public:
    DBTEMP(HANDLE commHandle, unsigned short keyNumber)
        : CURSORBODY<RECORD, KEY>(commHandle, keyNumber) {}

    WORD SETKEY(unsigned short keyNumber) override {
        if (!this->SELECTKEY(keyNumber)) {
            this->XBUF.KEYNUM = keyNumber;
        }
        return 0;
    }
};

using PATH_CURSOR = DBTEMP<PATH_RECORD, PATH_KEY>;
using FILE_CURSOR = DBTEMP<FILE_RECORD, FILE_KEY>;
using PROD_CURSOR = DBTEMP<PROD_RECORD, PROD_KEY>;
using VEND_CURSOR = DBTEMP<VEND_RECORD, VEND_KEY>;
using WKST_CURSOR = DBTEMP<WKST_RECORD, WKST_KEY>;
using LINK_CURSOR = DBTEMP<LINK_RECORD, LINK_KEY>;

// The rule cursor: same shape, always built on key 0. SETKEY above 2
// answers DBRULE_BADKEY and changes nothing.
class DBRULE : public CURSORBODY<RULE_RECORD, RULE_KEY> {
  public:
    explicit DBRULE(HANDLE commHandle);

    WORD SETKEY(unsigned short keyNumber) override;
};
