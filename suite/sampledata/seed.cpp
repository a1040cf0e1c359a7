// Seeding the sample catalogue: vendors and products through their cursors,
// each product linked to its vendor, and the file association rules. The
// rules link the files of the store they match (none in a new store); the
// files that workstation imports bring later are linked as they arrive.
#include <vector>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/scan.h"
#include "inventory/store/cursor.h"
#include "suite/kvcomreq/kvtransaction.h"
#include "suite/sampledata/sample_tables.h"
#include "suite/sampledata/sampledata.h"
#include "suite/sampledata/store_census.h"
#include "suite/utils/utils.h"

namespace sampledata {
namespace {

// Points the operations at the caller's connection for one seeding and
// gives the module variable back its value afterwards.
class CommHandleScope {
  public:
    explicit CommHandleScope(HANDLE comm) : saved_(USMGTCOMMHANDLE) { USMGTCOMMHANDLE = comm; }
    ~CommHandleScope() { USMGTCOMMHANDLE = saved_; }
    CommHandleScope(const CommHandleScope&) = delete;
    CommHandleScope& operator=(const CommHandleScope&) = delete;

  private:
    HANDLE saved_;
};

// The rules without their product identifiers, built before the store is
// touched.
struct Prepared {
    std::vector<RULE_RECORD> rules;
};

bool ParseDate(const char* text, DWORD& value) {
    DWORD parsed = 0;
    bool ok = text != nullptr && PARSEDATESTRING(&parsed, text) == UTILS_OK;
    value = parsed;
    return ok;
}

bool PrepareRule(const RuleEntry& entry, RULE_RECORD& rule) {
    rule = {};
    bool ok = SETFIELDTEXT(rule.NAME, entry.name) && SETFIELDTEXT(rule.EXT, entry.ext);
    DWORD from = 0, to = 0;
    if (entry.flags & RULEFLAG::DATE_FROM) {
        ok = ok && ParseDate(entry.dateFrom, from);
    }
    if (entry.flags & RULEFLAG::DATE_TO) {
        ok = ok && ParseDate(entry.dateTo, to);
    }
    rule.FLAGS = entry.flags;
    rule.DATE_FROM = from;
    rule.DATE_TO = to;
    rule.SIZE_FROM = entry.sizeFrom;
    rule.SIZE_TO = entry.sizeTo;
    return ok;
}

bool Prepare(Prepared& out) {
    bool ok = true;
    for (const RuleEntry& entry : Rules()) {
        ok = PrepareRule(entry, out.rules.emplace_back()) && ok;
    }
    return ok;
}

// Answers 0 with `empty` set, or the store's failure.
WORD ProductSetIsEmpty(bool& empty) {
    PROD_CURSOR products(USMGTCOMMHANDLE, 0);
    products.Rec() = {};
    WORD status = products.Call(KV_GETFIRST);
    empty = dbfunc::ENDOFSCAN(status);
    return status == KV_OK || empty ? KV_OK : status;
}

WORD AddVendors(DWORD (&ids)[VENDOR_COUNT]) {
    VEND_CURSOR vendors(USMGTCOMMHANDLE, 0);
    for (int v = 0; v < VENDOR_COUNT; ++v) {
        VEND_RECORD& rec = vendors.Rec();
        rec = {};
        SETFIELDTEXT(rec.NAME, VENDORS[v].name);
        SETFIELDTEXT(rec.CONTACT, VENDORS[v].contact);
        SETFIELDTEXT(rec.ADDRESS, VENDORS[v].address);
        SETFIELDTEXT(rec.NOTES, VENDORS[v].notes);
        if (WORD status = vendors.Call(KV_INSERT); status != KV_OK) {
            return status;
        }
        ids[v] = rec.ID;
    }
    return KV_OK;
}

// Adds the products, each with the vendor's contact and address, and links
// each to its vendor.
WORD AddProducts(const DWORD (&vendorIds)[VENDOR_COUNT], DWORD (&ids)[PRODUCT_COUNT]) {
    PROD_CURSOR products(USMGTCOMMHANDLE, 0);
    for (int p = 0; p < PRODUCT_COUNT; ++p) {
        const ProductEntry& entry = PRODUCTS[p];
        PROD_RECORD& rec = products.Rec();
        rec = {};
        SETFIELDTEXT(rec.TITLE, entry.title);
        SETFIELDTEXT(rec.CATEGORY, entry.category);
        SETFIELDTEXT(rec.PLATFORM, entry.platform);
        SETFIELDTEXT(rec.CONTACT, VENDORS[entry.vendor].contact);
        SETFIELDTEXT(rec.ADDRESS, VENDORS[entry.vendor].address);
        SETFIELDTEXT(rec.NOTES, entry.notes);
        if (WORD status = products.Call(KV_INSERT); status != KV_OK) {
            return status;
        }
        ids[p] = rec.ID;
        if (WORD status = LINK_PRODNVEND(ids[p], vendorIds[entry.vendor]); status != KV_OK) {
            return status;
        }
    }
    return KV_OK;
}

WORD AddRules(Prepared& prepared, const DWORD (&productIds)[PRODUCT_COUNT]) {
    std::span<const RuleEntry> rules = Rules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        prepared.rules[i].PROD_ID = productIds[rules[i].product];
        if (WORD status = ADD_RULE(prepared.rules[i]); status != KV_OK) {
            return status;
        }
    }
    return KV_OK;
}

// Every step, inside the seeding's transaction; `added` is what the store
// gained.
WORD SeedGroup(Prepared& prepared, SAMPLECOUNTS& added) {
    bool empty = false;
    if (WORD status = ProductSetIsEmpty(empty); status != KV_OK || !empty) {
        return status;
    }
    SAMPLECOUNTS before, after;
    DWORD vendorIds[VENDOR_COUNT] = {};
    DWORD productIds[PRODUCT_COUNT] = {};
    WORD status = TakeCensus(before);
    if (status == KV_OK) {
        status = AddVendors(vendorIds);
    }
    if (status == KV_OK) {
        status = AddProducts(vendorIds, productIds);
    }
    if (status == KV_OK) {
        status = AddRules(prepared, productIds);
    }
    if (status == KV_OK) {
        status = TakeCensus(after);
    }
    if (status == KV_OK) {
        added = CensusDifference(after, before);
    }
    return status;
}

}  // namespace
}  // namespace sampledata

WORD SEEDSAMPLEINVENTORY(HANDLE commHandle, SAMPLECOUNTS* added) {
    using namespace sampledata;
    if (added != nullptr) {
        *added = {};
    }
    Prepared prepared;
    if (!Prepare(prepared)) {
        return SAMPLE_BADTABLE;
    }
    CommHandleScope scope(commHandle);
    // One write transaction: write transactions on a store run one at a
    // time, so of several programs seeding a new store at once the first
    // seeds it and the others find its products. A failed step rolls all
    // of it back.
    SAMPLECOUNTS counts;
    WORD status = KVRUNWHOLE(commHandle, [&] {
        counts = {};
        return SeedGroup(prepared, counts);
    });
    if (status == KV_OK && added != nullptr) {
        *added = counts;
    }
    return status;
}
