/*
 * Counts a store's records by walking each record set from first to last and handing every record
 * to a small counting function. TakeCensus runs the scans one after another on the connection in
 * USMGTCOMMHANDLE, which must be set beforehand. The seeder takes one census before its inserts
 * and one after, and reports the difference.
 */
#include "suite/sampledata/store_census.h"

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/scan.h"
#include "inventory/store/cursor.h"

namespace sampledata {
namespace {

// Calls each(record) for every record of the cursor's set in the order of
// its key; the end of the set (9, or 4) is a normal end.
template <typename CURSOR, typename EACH>
WORD ScanAll(CURSOR& cursor, EACH each) {
    cursor.Rec() = {};
    WORD status = cursor.Call(KV_GETFIRST);
    for (; status == KV_OK; status = cursor.Call(KV_GETNEXT)) {
        each(cursor.Rec());
    }
    // The loop ends only on a status other than KV_OK, so this separates the normal end, an empty
    // set included, from a real failure.
    return dbfunc::ENDOFSCAN(status) ? KV_OK : status;
}

template <typename CURSOR>
WORD CountAll(unsigned& count) {
    CURSOR cursor(USMGTCOMMHANDLE, 0);
    count = 0;
    return ScanAll(cursor, [&](const auto&) { ++count; });
}

WORD CountRules(unsigned& count) {
    DBRULE rules(USMGTCOMMHANDLE);
    count = 0;
    return ScanAll(rules, [&](const RULE_RECORD&) { ++count; });
}

WORD CountLinks(SAMPLECOUNTS& census) {
    LINK_CURSOR links(USMGTCOMMHANDLE, 0);
    census.VENDORLINKS = census.FILELINKS = 0;
    return ScanAll(links, [&](const LINK_RECORD& link) {
        census.VENDORLINKS += link.TYPE == LINK_TYPE_VEND;
        census.FILELINKS += link.TYPE == LINK_TYPE_FILE;
    });
}

// Key 0 orders the instances by workstation, so each new identifier starts
// a run.
WORD CountInstances(SAMPLECOUNTS& census) {
    WKST_CURSOR instances(USMGTCOMMHANDLE, 0);
    census.INSTANCES = census.WORKSTATIONS = 0;
    DWORD previous = 0;
    return ScanAll(instances, [&](const WKST_RECORD& instance) {
        DWORD id = instance.WKST_ID;
        // The test for the first instance counts it even when its identifier is 0, the starting
        // value of previous. Identifiers 5, 5, 8 add 1, 0, 1: two workstations, three instances.
        census.WORKSTATIONS += census.INSTANCES == 0 || id != previous;
        ++census.INSTANCES;
        previous = id;
    });
}

}  // namespace

// The first failing scan stops the rest, leaving later sets at zero, so the counts are complete
// only when the answer is 0.
WORD TakeCensus(SAMPLECOUNTS& census) {
    census = {};
    WORD status = CountAll<VEND_CURSOR>(census.VENDORS);
    if (status == KV_OK) {
        status = CountAll<PROD_CURSOR>(census.PRODUCTS);
    }
    if (status == KV_OK) {
        status = CountAll<PATH_CURSOR>(census.PATHS);
    }
    if (status == KV_OK) {
        status = CountAll<FILE_CURSOR>(census.FILES);
    }
    if (status == KV_OK) {
        status = CountInstances(census);
    }
    if (status == KV_OK) {
        status = CountLinks(census);
    }
    if (status == KV_OK) {
        status = CountRules(census.RULES);
    }
    return status;
}

// The values are matched to the fields by position, so they must keep the order of SAMPLECOUNTS.
// The fields are unsigned: a set that shrank would wrap to a huge number.
SAMPLECOUNTS CensusDifference(const SAMPLECOUNTS& after, const SAMPLECOUNTS& before) {
    return {after.VENDORS - before.VENDORS,
            after.PRODUCTS - before.PRODUCTS,
            after.PATHS - before.PATHS,
            after.FILES - before.FILES,
            after.WORKSTATIONS - before.WORKSTATIONS,
            after.INSTANCES - before.INSTANCES,
            after.VENDORLINKS - before.VENDORLINKS,
            after.FILELINKS - before.FILELINKS,
            after.RULES - before.RULES};
}

}  // namespace sampledata
