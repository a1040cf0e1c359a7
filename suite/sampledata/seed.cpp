// Seeding the sample inventory: vendors and products through their cursors,
// each product linked to its vendor, the files installed on the workstations
// as instances, the file association rules (which link the files they
// match), and a hand-made link for every product file no rule has linked.
#include <algorithm>
#include <vector>

#include "inventory/ops/dbfunc.h"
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

// The file records of the sample, one per entry of Files(), and the rules
// without their product identifiers, built before the store is touched.
struct Prepared {
    std::vector<PATH_RECORD> paths;
    std::vector<FILE_RECORD> files;
    std::vector<RULE_RECORD> rules;
};

bool ParseDate(const char* text, DWORD& value) {
    DWORD parsed = 0;
    bool ok = text != nullptr && PARSEDATESTRING(&parsed, text) == UTILS_OK;
    value = parsed;
    return ok;
}

bool ParseTime(const char* text, DWORD& value) {
    DWORD parsed = 0;
    bool ok = text != nullptr && PARSETIMESTRING(&parsed, text) == UTILS_OK;
    value = parsed;
    return ok;
}

bool PrepareFile(const FileEntry& entry, PATH_RECORD& path, FILE_RECORD& file) {
    path = {};
    file = {};
    bool ok = SETFIELDTEXT(path.PATH, entry.dir) && SETFIELDTEXT(file.NAME, entry.name) &&
              SETFIELDTEXT(file.EXT, entry.ext);
    DWORD date = 0, time = 0;
    ok = ok && ParseDate(entry.date, date) && ParseTime(entry.time, time);
    file.DATE = date;
    file.TIME = time;
    file.SIZE = entry.size;
    file.ATTR = entry.attr;
    file.CHECKSUM = SampleChecksum(entry);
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
    for (const FileEntry& entry : Files()) {
        ok = PrepareFile(entry, out.paths.emplace_back(), out.files.emplace_back()) && ok;
    }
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
    empty = status == KV_EOF || status == KV_NOTFOUND;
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

bool Installs(const WorkstationEntry& workstation, Product product) {
    return std::find(workstation.products.begin(), workstation.products.end(), product) !=
           workstation.products.end();
}

WORD AddInstances(const Prepared& prepared) {
    std::span<const FileEntry> files = Files();
    for (const WorkstationEntry& workstation : Workstations()) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!Installs(workstation, files[i].product)) {
                continue;
            }
            WORD status = ADD_INST(workstation.id, prepared.paths[i], prepared.files[i]);
            if (status != KV_OK) {
                return status;
            }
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

// The stored file of that identity; a file installed on no workstation is
// added here.
WORD FindOrAddFile(const FILE_RECORD& file, DWORD& id) {
    FILE_CURSOR files(USMGTCOMMHANDLE, 1);
    files.Rec() = file;
    WORD status = files.Call(KV_GETEQUAL);
    if (status == KV_NOTFOUND || status == KV_EOF) {
        files.Rec() = file;
        files.Rec().ID = 0;
        status = files.Call(KV_INSERT);
    }
    id = files.Rec().ID;
    return status;
}

// Answers 0 with `linked` set, or the store's failure.
WORD IsLinked(DWORD prodId, DWORD fileId, bool& linked) {
    LINK_CURSOR links(USMGTCOMMHANDLE, 2);
    links.Rec() = {LINK_TYPE_FILE, fileId, prodId, 0};
    WORD status = links.Call(KV_GETEQUAL);
    linked = status == KV_OK;
    return linked || status == KV_NOTFOUND || status == KV_EOF ? KV_OK : status;
}

WORD LinkFiles(const Prepared& prepared, const DWORD (&productIds)[PRODUCT_COUNT]) {
    std::span<const FileEntry> files = Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        DWORD prodId = productIds[files[i].product];
        DWORD fileId = 0;
        bool linked = false;
        WORD status = FindOrAddFile(prepared.files[i], fileId);
        if (status == KV_OK) {
            status = IsLinked(prodId, fileId, linked);
        }
        if (status == KV_OK && !linked) {
            status = LINK_PRODNFILE(prodId, fileId);
        }
        if (status != KV_OK) {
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
        status = AddInstances(prepared);
    }
    if (status == KV_OK) {
        status = AddRules(prepared, productIds);
    }
    if (status == KV_OK) {
        status = LinkFiles(prepared, productIds);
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
