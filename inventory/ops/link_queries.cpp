// The four link queries: the products of a file or a vendor, and the files
// or vendors of a product.
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/ops/transaction.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// Positions a link cursor built on `key` at the links whose key fields
// `probe` holds and writes, while `inRun` holds and fewer than capacity - 1
// identifiers are written, the identifier `pick` takes from each link it
// answers true for, then the terminating 0. Answers the status of the
// last store request.
template <typename INRUN, typename PICK>
WORD QUERY(unsigned short key, const LINK_RECORD& probe, INRUN inRun, PICK pick, DWORD* ids,
           WORD capacity) {
    if (capacity == 0 || ids == nullptr) {
        return KV_OK;
    }
    ids[0] = 0;  // the answer when the store cannot even be asked
    return ONESNAPSHOT([&] {
        LINK_CURSOR links(USMGTCOMMHANDLE, key);
        LINK_RECORD& link = links.Rec();
        link = probe;
        WORD count = 0;
        WORD status = links.Call(KV_GETEQUAL);
        while (status == KV_OK && inRun(link) && count < capacity - 1) {
            if (DWORD id = 0; pick(link, id)) {
                ids[count++] = id;
            }
            status = links.Call(KV_GETNEXT);
        }
        ids[count] = 0;
        return status;
    });
}

// The products linked to one file or vendor: key 0 holds TYPE and ITEM_ID,
// so the run of that value is exactly the object's links.
WORD QUERYBYITEM(BYTE type, DWORD itemId, DWORD* ids, WORD capacity) {
    LINK_RECORD probe{};
    probe.TYPE = type;
    probe.ITEM_ID = itemId;
    return QUERY(
        LINK_KEY_ITEM, probe,
        [type, itemId](const LINK_RECORD& l) { return l.TYPE == type && l.ITEM_ID == itemId; },
        [](const LINK_RECORD& l, DWORD& id) {
            id = l.PROD_ID;
            return true;
        },
        ids, capacity);
}

// The files or vendors linked to one product: key 1 runs over all the
// product's links, and those of the other type are passed over.
WORD QUERYBYPROD(BYTE type, DWORD prodId, DWORD* ids, WORD capacity) {
    LINK_RECORD probe{};
    probe.PROD_ID = prodId;
    return QUERY(
        LINK_KEY_PROD, probe, [prodId](const LINK_RECORD& l) { return l.PROD_ID == prodId; },
        [type](const LINK_RECORD& l, DWORD& id) {
            id = l.ITEM_ID;
            return l.TYPE == type;
        },
        ids, capacity);
}

}  // namespace

WORD QUERY_FILE2PROD(DWORD fileId, DWORD* ids, WORD capacity) {
    return QUERYBYITEM(LINK_TYPE_FILE, fileId, ids, capacity);
}

WORD QUERY_VEND2PROD(DWORD vendId, DWORD* ids, WORD capacity) {
    return QUERYBYITEM(LINK_TYPE_VEND, vendId, ids, capacity);
}

WORD QUERY_PROD2FILE(DWORD prodId, DWORD* ids, WORD capacity) {
    return QUERYBYPROD(LINK_TYPE_FILE, prodId, ids, capacity);
}

WORD QUERY_PROD2VEND(DWORD prodId, DWORD* ids, WORD capacity) {
    return QUERYBYPROD(LINK_TYPE_VEND, prodId, ids, capacity);
}
