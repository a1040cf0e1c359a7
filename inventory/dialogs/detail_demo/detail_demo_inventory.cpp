#include "inventory/dialogs/detail_demo/detail_demo_inventory.h"

#include "inventory/dialogs/demo/demo_inventory.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/store/cursor.h"

// The operations reach the store through this module variable; the demo
// program has no invmaint module state of its own to hold it.
HANDLE USMGTCOMMHANDLE = 0;

namespace {

// The product's files that its rules recognise, by their date and size.
struct RuleFile {
    const char* name;
    const char* ext;
};
constexpr RuleFile kRuleFiles[] = {{"BLPAINT", "EXE"}, {"BLPAINT", "HLP"}, {"BLFILTER", "DLL"}};

// The ID of the record that `code` finds by the key the filler sets, else 0.
template <typename CURSOR, typename FILL>
DWORD Find(WORD key, WORD code, FILL fill) {
    CURSOR cursor(USMGTCOMMHANDLE, key);
    cursor.Rec() = {};
    fill(cursor.Rec());
    return cursor.Call(code) == KV_OK ? cursor.Rec().ID : 0;
}

bool HasRules(DWORD product) {
    DBRULE rules(USMGTCOMMHANDLE);
    rules.SETKEY(1);
    rules.Rec() = {};
    rules.Rec().PROD_ID = product;
    return rules.Call(KV_GETEQUAL) == KV_OK;
}

WORD AddRuleFor(DWORD product, const RuleFile& f) {
    FILE_CURSOR files(USMGTCOMMHANDLE, 1);
    files.Rec() = {};
    SETFIELDTEXT(files.Rec().NAME, f.name);
    SETFIELDTEXT(files.Rec().EXT, f.ext);
    if (files.Call(KV_GETGE) != KV_OK || FIELDTEXT(files.Rec().NAME) != f.name ||
        FIELDTEXT(files.Rec().EXT) != f.ext) {
        return KV_OK;  // the file is not in this store: no rule for it
    }
    RULE_RECORD rule{};
    rule.PROD_ID = product;
    SETFIELDTEXT(rule.NAME, f.name);
    SETFIELDTEXT(rule.EXT, f.ext);
    rule.FLAGS = RULEFLAG::DATE_FROM | RULEFLAG::SIZE_FROM;
    rule.DATE_FROM = files.Rec().DATE;
    rule.SIZE_FROM = files.Rec().SIZE;
    return ADD_RULE(rule);
}

}  // namespace

WORD SEEDDETAILDEMO(HANDLE comm, DETAILDEMOIDS& ids) {
    USMGTCOMMHANDLE = comm;
    if (WORD status = SEEDDEMOINVENTORY(comm); status != KV_OK) {
        return status;
    }
    ids.PRODUCT = Find<PROD_CURSOR>(
        1, KV_GETEQUAL, [](PROD_RECORD& r) { SETFIELDTEXT(r.TITLE, DEMO_LINKED_PRODUCT); });
    ids.VENDOR = Find<VEND_CURSOR>(1, KV_GETFIRST, [](VEND_RECORD&) {});
    ids.FILE = Find<FILE_CURSOR>(3, KV_GETEQUAL,
                                 [](FILE_RECORD& r) { SETFIELDTEXT(r.NAME, kRuleFiles[0].name); });
    if (ids.PRODUCT == 0 || HasRules(ids.PRODUCT)) {
        return KV_OK;
    }
    for (const RuleFile& f : kRuleFiles) {
        if (WORD status = AddRuleFor(ids.PRODUCT, f); status != KV_OK) {
            return status;
        }
    }
    return KV_OK;
}
