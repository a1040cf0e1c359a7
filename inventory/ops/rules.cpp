// File association rules: adding a rule links every stored file it matches
// to its product; deleting it removes exactly the links it made.
#include <cstring>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/ops/scan.h"
#include "inventory/ops/transaction.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// Name and extension compare exactly, letter case included.
bool SAMENAME(const FILE_RECORD& file, const RULE_RECORD& rule) {
    return FIELDTEXT(file.NAME) == FIELDTEXT(rule.NAME) &&
           FIELDTEXT(file.EXT) == FIELDTEXT(rule.EXT);
}

// Links every stored file of the rule's name and extension that the rule
// matches. The files of one name and extension follow one another under
// the file identity key, and a record of zeros after the name and extension
// positions at the first of them.
WORD LINKMATCHINGFILES(const RULE_RECORD& rule, LINK_CURSOR& links, FILE_CURSOR& files) {
    FILE_RECORD& file = files.Rec();
    file = {};
    static_assert(sizeof file.NAME == sizeof rule.NAME && sizeof file.EXT == sizeof rule.EXT);
    std::memcpy(file.NAME, rule.NAME, sizeof file.NAME);
    std::memcpy(file.EXT, rule.EXT, sizeof file.EXT);
    WORD status = files.Call(KV_GETGE);
    while (status == KV_OK && SAMENAME(file, rule)) {
        if (RULECMP(&rule, &file) == 0) {
            LINK_RECORD& link = links.Rec();
            link = {};
            link.TYPE = LINK_TYPE_FILE;
            link.ITEM_ID = file.ID;
            link.PROD_ID = rule.PROD_ID;
            link.RULE_ID = rule.ID;
            WORD inserted = links.Call(KV_INSERT);
            if (inserted != KV_OK) {
                return inserted;  // the rule and the links made so far stay
            }
        }
        status = files.Call(KV_GETNEXT);
    }
    return status == KV_OK || ENDOFSCAN(status) ? KV_OK : status;
}

}  // namespace

WORD ADD_RULE(RULE_RECORD& rule) {
    // The caller's record is read afresh by every run of the transaction;
    // its ID is written only once a run has stored the rule.
    const RULE_RECORD given = rule;
    DWORD storedId = 0;
    bool kept = false;
    WORD status = ONETRANSACTION(
        [&] {
            storedId = 0;
            DBRULE rules(USMGTCOMMHANDLE);
            rules.Rec() = given;
            rules.Rec().ID = 0;
            WORD inserted = rules.Call(KV_INSERT);
            if (inserted != KV_OK) {
                return inserted;
            }
            storedId = rules.Rec().ID;
            LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_ITEM);
            FILE_CURSOR files(USMGTCOMMHANDLE, FILE_KEY_IDENTITY);
            // The stored copy is matched, so the links carry exactly what was stored.
            return LINKMATCHINGFILES(rules.Rec(), links, files);
        },
        &kept);
    // A rule whose transaction was not committed is not stored.
    if (kept && storedId != 0) {
        rule.ID = storedId;
    }
    return status;
}

WORD DEL_RULE(DWORD ruleId) {
    return ONETRANSACTION([ruleId] {
        DBRULE rules(USMGTCOMMHANDLE);
        LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_RULE);
        rules.Rec() = {};
        rules.Rec().ID = ruleId;
        WORD status = rules.Call(KV_GETEQUAL);
        if (status != KV_OK) {
            // No such rule: nothing to delete. Any other failure is passed
            // on, for the rule may exist.
            return ENDOFSCAN(status) ? KV_OK : status;
        }
        links.Rec() = {};
        links.Rec().RULE_ID = ruleId;
        status = DELETERUN(links, KV_GETEQUAL,
                           [ruleId](const LINK_RECORD& l) { return l.RULE_ID == ruleId; });
        if (status != KV_OK) {
            return status;  // the rule stays with the links left
        }
        // The rule cursor is still on the rule.
        return rules.Call(KV_DELETE);
    });
}
