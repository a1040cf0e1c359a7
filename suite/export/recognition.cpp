// Recognition: a file new to the store is linked to the product of every
// rule of its name and extension whose criteria it meets, the link carrying
// the rule's identifier, just as adding the rule links the files stored
// before it.
#include <cstring>

#include "inventory/ops/dbfunc.h"
#include "inventory/store/fieldtext.h"
#include "suite/export/blocks.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {
namespace {

constexpr unsigned short kRuleKeyNameExt = 2;

bool SameNameAndExt(const RULE_RECORD& rule, const FILE_RECORD& file) {
    return FIELDTEXT(rule.NAME) == FIELDTEXT(file.NAME) &&
           FIELDTEXT(rule.EXT) == FIELDTEXT(file.EXT);
}

}  // namespace

WORD LinkByRules(HANDLE comm, const FILE_RECORD& file) {
    DBRULE rules(comm);
    LINK_CURSOR links(comm, 0);
    rules.Rec() = {};
    SETFIELDTEXT(rules.Rec().NAME, FIELDTEXT(file.NAME));
    SETFIELDTEXT(rules.Rec().EXT, FIELDTEXT(file.EXT));
    rules.SETKEY(kRuleKeyNameExt);
    WORD status = rules.Call(KV_GETEQUAL);
    while (status == KV_OK && SameNameAndExt(rules.Rec(), file)) {
        if (RULECMP(&rules.Rec(), &file) == 0) {
            links.Rec() = {};
            links.Rec().TYPE = LINK_TYPE_FILE;
            links.Rec().ITEM_ID = file.ID;
            links.Rec().PROD_ID = rules.Rec().PROD_ID;
            links.Rec().RULE_ID = rules.Rec().ID;
            WORD inserted = links.Call(KV_INSERT);
            if (inserted != KV_OK) {
                return StoreFailed(inserted);
            }
        }
        status = rules.Call(KV_GETNEXT);
    }
    return status == KV_OK || status == KV_NOTFOUND || status == KV_EOF ? EXPORT_OK
                                                                        : StoreFailed(status);
}

}  // namespace exportdb
