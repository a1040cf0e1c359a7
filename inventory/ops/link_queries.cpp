// The four link queries: the products of a file or a vendor, and the files
// or vendors of a product.
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// The products linked to one file or vendor: key 0 holds TYPE and ITEM_ID,
// so the run of that value is exactly the object's links.
WORD QUERYBYITEM(BYTE type, DWORD itemId, DWORD* ids, WORD capacity) {
    if (capacity == 0 || ids == nullptr) {
        return KV_OK;
    }
    LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_ITEM);
    LINK_RECORD& link = links.Rec();
    link = {};
    link.TYPE = type;
    link.ITEM_ID = itemId;
    WORD count = 0;
    WORD status = links.Call(KV_GETEQUAL);
    while (status == KV_OK && link.TYPE == type && link.ITEM_ID == itemId && count < capacity - 1) {
        ids[count++] = link.PROD_ID;
        status = links.Call(KV_GETNEXT);
    }
    ids[count] = 0;
    return status;
}

// The files or vendors linked to one product: key 1 runs over all the
// product's links, and those of the other type are passed over.
WORD QUERYBYPROD(BYTE type, DWORD prodId, DWORD* ids, WORD capacity) {
    if (capacity == 0 || ids == nullptr) {
        return KV_OK;
    }
    LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_PROD);
    LINK_RECORD& link = links.Rec();
    link = {};
    link.PROD_ID = prodId;
    WORD count = 0;
    WORD status = links.Call(KV_GETEQUAL);
    while (status == KV_OK && link.PROD_ID == prodId && count < capacity - 1) {
        if (link.TYPE == type) {
            ids[count++] = link.ITEM_ID;
        }
        status = links.Call(KV_GETNEXT);
    }
    ids[count] = 0;
    return status;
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
