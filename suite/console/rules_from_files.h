// A product's file association rules made from files the user picked (in
// the unrecognised files): one rule per distinct name and extension, and
// optionally the size and the date, each linking every stored file it
// matches to the product at once, as a rule typed by hand does.
#pragma once

#include <vector>

#include "inventory/store/records.h"

struct RuleCriteria {
    bool size = false;  // the file's size too
    bool date = false;  // the file's date too
};

struct RulesMade {
    unsigned rules = 0;  // new rules
    unsigned links = 0;  // files the new rules linked to the product
};

// The rules the files give, without duplicates, in the files' order.
std::vector<RULE_RECORD> RulesFor(DWORD productId, const std::vector<FILE_RECORD>& files,
                                  RuleCriteria criteria);

// Adds them all in one transaction: all of them, or none when the store
// refuses one (its status is answered and `made` stays zero).
WORD MakeRulesFromFiles(HANDLE comm, DWORD productId, const std::vector<FILE_RECORD>& files,
                        RuleCriteria criteria, RulesMade& made);
