/*
 * Turns picked files into association rules and stores them as one unit. RulesFor works in memory
 * only: it builds a rule per file through RuleOf and drops repeats. MakeRulesFromFiles then adds
 * the rules inside one KVRUNWHOLE call, counting each rule's links straight after adding it, and
 * hands the totals out only when the whole run succeeded.
 */
#include "suite/console/rules_from_files.h"

#include <cstring>

#include "inventory/ops/dbfunc.h"
#include "inventory/store/cursor.h"
#include "suite/console/store_census.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

constexpr unsigned short kLinkByRule = 3;

RULE_RECORD RuleOf(DWORD productId, const FILE_RECORD& file, RuleCriteria criteria) {
    // Starts from a cleared record so that criteria not chosen are alike in all rules; RulesFor
    // compares whole records byte by byte. The ID stays zero here.
    RULE_RECORD rule{};
    rule.PROD_ID = productId;
    std::memcpy(rule.NAME, file.NAME, sizeof rule.NAME);
    std::memcpy(rule.EXT, file.EXT, sizeof rule.EXT);
    if (criteria.size) {
        rule.FLAGS |= RULEFLAG::SIZE_FROM;
        rule.SIZE_FROM = file.SIZE;
    }
    if (criteria.date) {
        rule.FLAGS |= RULEFLAG::DATE_FROM;
        rule.DATE_FROM = file.DATE;
    }
    return rule;
}

// The links a rule made.
WORD CountRuleLinks(HANDLE comm, DWORD ruleId, unsigned& count) {
    LINK_CURSOR links(comm, kLinkByRule);
    links.Rec() = {};
    links.Rec().RULE_ID = ruleId;
    WORD s = links.Call(KV_GETEQUAL);
    // Starts at the first link equal to the rule and goes on in key order until another rule's
    // link or the end. It adds to `count` without resetting it, so one counter can serve several
    // rules.
    for (; s == KV_OK && links.Rec().RULE_ID == ruleId; s = links.Call(KV_GETNEXT)) {
        ++count;
    }
    return EndsScanNormally(s) ? KV_OK : s;
}

}  // namespace

std::vector<RULE_RECORD> RulesFor(DWORD productId, const std::vector<FILE_RECORD>& files,
                                  RuleCriteria criteria) {
    std::vector<RULE_RECORD> rules;
    for (const FILE_RECORD& file : files) {
        RULE_RECORD rule = RuleOf(productId, file, criteria);
        bool known = false;
        for (const RULE_RECORD& r : rules) {
            // Two files SETUP.EXE of 100 and 200 bytes give one rule by name alone, but two when
            // the size is a criterion.
            known = known || std::memcmp(&r, &rule, sizeof rule) == 0;
        }
        if (!known) {
            rules.push_back(rule);
        }
    }
    return rules;
}

WORD MakeRulesFromFiles(HANDLE comm, DWORD productId, const std::vector<FILE_RECORD>& files,
                        RuleCriteria criteria, RulesMade& made) {
    made = {};
    const std::vector<RULE_RECORD> rules = RulesFor(productId, files, criteria);
    // ADD_RULE takes no handle as an argument, so the shared one is set before the first rule is
    // added.
    USMGTCOMMHANDLE = comm;
    RulesMade counted;
    WORD status = KVRUNWHOLE(comm, [&] {
        // Cleared inside the body, so that running the body again would not add to an earlier
        // attempt's counts.
        counted = {};
        // A copy for each turn: `rules` is const, and the ID, zero until now, is read from the
        // copy after ADD_RULE to find the links.
        for (RULE_RECORD rule : rules) {
            if (WORD s = ADD_RULE(rule); s != KV_OK) {
                return s;
            }
            ++counted.rules;
            if (WORD s = CountRuleLinks(comm, rule.ID, counted.links); s != KV_OK) {
                return s;
            }
        }
        return KV_OK;
    });
    if (status == KV_OK) {
        made = counted;
    }
    return status;
}
