// What the console's status line says about the inventory: how many
// products, vendors, files, workstations and rules the store holds, read in
// one snapshot from the counts the store keeps (KVRECORDCOUNT: as quick for
// millions of records as for ten), and the failure that broke the counting
// off (the counts after it are not read and must not pass for the whole).
#pragma once

#include <string>

#include "inventory/ops/scan.h"
#include "platform/base/win16types.h"

struct StoreCensus {
    unsigned products = 0;
    unsigned vendors = 0;
    unsigned files = 0;
    unsigned workstations = 0;
    unsigned rules = 0;
    WORD status = 0;      // 0, or the first failure a count met
    std::string failure;  // the failure as the store told it; empty when status is 0
};

// Counts the store on `comm`. A failure stops the counting where it met it.
StoreCensus TakeStoreCensus(HANDLE comm);

// "Products: 23   Vendors: 12   Files: 60   Workstations: 4   Rules: 20"
std::string CensusLine(const StoreCensus& census);

// The status's text with the connection's own message when it has one:
// "database failure: database disk image is malformed".
std::string StoreFailureText(HANDLE comm, WORD status);

// True for the statuses that end a scan normally (0, or the end of the set).
inline bool EndsScanNormally(WORD status) {
    return status == KV_OK || dbfunc::ENDOFSCAN(status);
}
