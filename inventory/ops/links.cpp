// Hand-made links between a product and a file or a vendor.
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/ops/transaction.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// Clears the whole record before setting the fields, so nothing left in a cursor's buffer reaches
// the store. It serves the insert and the search alike; when searching by key 2, the 0 in RULE_ID
// does not narrow the match, since that key holds only TYPE, ITEM_ID and PROD_ID.
void FILLLINK(LINK_RECORD& link, BYTE type, DWORD itemId, DWORD prodId) {
    link = {};
    link.TYPE = type;
    link.ITEM_ID = itemId;
    link.PROD_ID = prodId;
    link.RULE_ID = 0;  // made by hand
}

// One insert is the whole operation, so it runs without ONETRANSACTION and the store's status goes
// straight back. The product comes first here but the item comes first in FILLLINK; both are
// DWORD, so the compiler will not notice a swap.
WORD LINK(BYTE type, DWORD prodId, DWORD itemId) {
    LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_PAIR);
    FILLLINK(links.Rec(), type, itemId, prodId);
    return links.Call(KV_INSERT);
}

// Removes the first link under key 2, whatever its RULE_ID.
WORD UNLINK(BYTE type, DWORD prodId, DWORD itemId) {
    return ONETRANSACTION([&] {
        LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_PAIR);
        FILLLINK(links.Rec(), type, itemId, prodId);
        // The delete acts on the record the cursor stands on, so this read has to succeed first.
        WORD status = links.Call(KV_GETEQUAL);
        if (status != KV_OK) {
            return status;
        }
        return links.Call(KV_DELETE);
    });
}

}  // namespace

WORD LINK_PRODNFILE(DWORD prodId, DWORD fileId) {
    return LINK(LINK_TYPE_FILE, prodId, fileId);
}

WORD UNLINK_PRODNFILE(DWORD prodId, DWORD fileId) {
    return UNLINK(LINK_TYPE_FILE, prodId, fileId);
}

WORD LINK_PRODNVEND(DWORD prodId, DWORD vendId) {
    return LINK(LINK_TYPE_VEND, prodId, vendId);
}

WORD UNLINK_PRODNVEND(DWORD prodId, DWORD vendId) {
    return UNLINK(LINK_TYPE_VEND, prodId, vendId);
}
