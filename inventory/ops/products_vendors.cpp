// Adding products and vendors, and deleting them with every link that names
// them, so that no link is left pointing at a deleted record.
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/ops/scan.h"
#include "inventory/ops/transaction.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// Inserts a copy of the record with ID 0, so the store assigns a new one.
// The cursor is built on the set's name key.
template <typename CURSOR, typename RECORD>
WORD ADDCOPY(const RECORD& record, unsigned short nameKey) {
    CURSOR cursor(USMGTCOMMHANDLE, nameKey);
    cursor.Rec() = record;
    cursor.Rec().ID = 0;
    return cursor.Call(KV_INSERT);
}

}  // namespace

WORD ADD_PROD(const PROD_RECORD& record) {
    return ADDCOPY<PROD_CURSOR>(record, PROD_KEY_TITLE);
}

WORD ADD_VEND(const VEND_RECORD& record) {
    return ADDCOPY<VEND_CURSOR>(record, VEND_KEY_NAME);
}

// The cursors stay open until the product cursor is done, so they close in
// the reverse order of their opening on every path.
WORD DEL_PROD(DWORD prodId) {
    return ONETRANSACTION([prodId] {
        // Every link of the product, of both types, made by hand or by a rule.
        LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_PROD);
        links.Rec() = {};
        links.Rec().PROD_ID = prodId;
        WORD status = DELETERUN(links, KV_GETEQUAL,
                                [prodId](const LINK_RECORD& l) { return l.PROD_ID == prodId; });
        if (status != KV_OK) {
            return status;
        }
        // Its file association rules: left behind, a rule would be shown by
        // no dialog, could never be removed, and would link files imported
        // later to a product that does not exist.
        DBRULE rules(USMGTCOMMHANDLE);
        rules.SETKEY(RULE_KEY_PROD);
        rules.Rec() = {};
        rules.Rec().PROD_ID = prodId;
        status = DELETERUN(rules, KV_GETEQUAL,
                           [prodId](const RULE_RECORD& r) { return r.PROD_ID == prodId; });
        if (status != KV_OK) {
            return status;
        }
        PROD_CURSOR products(USMGTCOMMHANDLE, KEY_ID);
        return DELETEBYID(products, prodId);
    });
}

WORD DEL_VEND(DWORD vendId) {
    return ONETRANSACTION([vendId] {
        // Only "v" links: an "f" link with the same ITEM_ID names a file.
        LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_ITEM);
        WORD status = DELETEITEMLINKS(links, LINK_TYPE_VEND, vendId);
        if (status != KV_OK) {
            return status;
        }
        VEND_CURSOR vendors(USMGTCOMMHANDLE, KEY_ID);
        return DELETEBYID(vendors, vendId);
    });
}
