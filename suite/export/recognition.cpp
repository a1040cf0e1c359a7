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

// The store's rules, read once per group in the order of their name and
// extension.
WORD ReadRules(Session& session) {
    Group& group = session.group;
    if (group.rulesRead) {
        return KV_OK;
    }
    group.rules.clear();
    DBRULE rules(session.comm);
    rules.Rec() = {};
    rules.SETKEY(kRuleKeyNameExt);
    WORD status = rules.Call(KV_GETFIRST);
    for (; status == KV_OK; status = rules.Call(KV_GETNEXT)) {
        group.rules.push_back(rules.Rec());
    }
    if (status != KV_NOTFOUND && status != KV_EOF) {
        group.rules.clear();
        return status;
    }
    group.rulesRead = true;
    return KV_OK;
}

}  // namespace

WORD LinkByRules(Session& session, const FILE_RECORD& file) {
    if (WORD status = ReadRules(session); status != KV_OK) {
        return StoreFailed(status);
    }
    LINK_CURSOR links(session.comm, 0);
    for (RULE_RECORD& rule : session.group.rules) {
        if (!SameNameAndExt(rule, file) || RULECMP(&rule, &file) != 0) {
            continue;
        }
        links.Rec() = {};
        links.Rec().TYPE = LINK_TYPE_FILE;
        links.Rec().ITEM_ID = file.ID;
        links.Rec().PROD_ID = rule.PROD_ID;
        links.Rec().RULE_ID = rule.ID;
        if (WORD inserted = links.Call(KV_INSERT); inserted != KV_OK) {
            return StoreFailed(inserted);
        }
    }
    return EXPORT_OK;
}

}  // namespace exportdb
