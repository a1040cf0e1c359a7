// Store requests shared by the operations: how a scan ends, and the
// "delete every record with one key value" loop.
#pragma once

#include "inventory/store/cursor.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace dbfunc {

// Status 4 (no such record) and 9 (no further record) end a scan normally.
inline bool ENDOFSCAN(WORD status) {
    return status == KV_NOTFOUND || status == KV_EOF;
}

// Positions the cursor with `positioning` (get equal, or get greater or
// equal for a run found by its leading fields) and deletes the record found
// while it still belongs to the run, positioning again after each delete:
// the record buffer keeps the deleted record's key fields, so the next
// positioning lands on the next record of the run.
//
// Answers 0 when the run is gone, the status of a delete that failed, or the
// status of a positioning that failed other than by running out. A failed
// read is not the end of the run, so the caller must not go on to delete the
// record the run refers to.
template <typename CURSOR, typename INRUN>
WORD DELETERUN(CURSOR& cursor, WORD positioning, INRUN inRun) {
    WORD status = cursor.Call(positioning);
    while (status == KV_OK && inRun(cursor.Rec())) {
        WORD deleted = cursor.Call(KV_DELETE);
        if (deleted != KV_OK) {
            return deleted;
        }
        status = cursor.Call(positioning);
    }
    return ENDOFSCAN(status) ? KV_OK : status;
}

// Deletes every link of type `type` ("f" or "v") to the item `itemId` on a
// link cursor built on key 0 (TYPE, ITEM_ID); answers as DELETERUN.
inline WORD DELETEITEMLINKS(LINK_CURSOR& links, BYTE type, DWORD itemId) {
    links.Rec() = {};
    links.Rec().TYPE = type;
    links.Rec().ITEM_ID = itemId;
    return DELETERUN(links, KV_GETEQUAL, [type, itemId](const LINK_RECORD& l) {
        return l.TYPE == type && l.ITEM_ID == itemId;
    });
}

// Finds the record by its identifier on a cursor built on key 0 and deletes
// it; 4 when there is no such record.
template <typename CURSOR>
WORD DELETEBYID(CURSOR& cursor, DWORD id) {
    cursor.Rec() = {};
    cursor.Rec().ID = id;
    WORD status = cursor.Call(KV_GETEQUAL);
    if (status != KV_OK) {
        return status;
    }
    return cursor.Call(KV_DELETE);
}

}  // namespace dbfunc
