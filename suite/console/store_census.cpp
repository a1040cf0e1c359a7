#include "suite/console/store_census.h"

#include <cstdio>

#include "inventory/store/cursor.h"
#include "suite/export/station_record.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

// Counts the records of the cursor's set in the order of its key 0; the
// status that ended the scan stays in `census` when it is a failure.
template <typename CURSOR>
void Count(CURSOR& cursor, unsigned& count, StoreCensus& census) {
    count = 0;
    if (census.status != KV_OK) {
        return;
    }
    WORD status = cursor.Call(KV_GETFIRST);
    for (; status == KV_OK; status = cursor.Call(KV_GETNEXT)) {
        ++count;
    }
    if (!EndsScanNormally(status)) {
        census.status = status;
    }
}

}  // namespace

StoreCensus TakeStoreCensus(HANDLE comm) {
    StoreCensus census;
    {
        // The counts are of one moment of the store, each walk read ahead.
        KVREADSNAPSHOT snapshot(comm);
        PROD_CURSOR products(comm, 0);
        Count(products, census.products, census);
        VEND_CURSOR vendors(comm, 0);
        Count(vendors, census.vendors, census);
        FILE_CURSOR files(comm, 0);
        Count(files, census.files, census);
        STATION_CURSOR stations(comm, STATION_KEY_ID);
        Count(stations, census.workstations, census);
        DBRULE rules(comm);
        Count(rules, census.rules, census);
    }
    if (census.status != KV_OK) {
        census.failure = StoreFailureText(comm, census.status);
    }
    return census;
}

std::string CensusLine(const StoreCensus& census) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "Products: %u   Vendors: %u   Files: %u   Workstations: %u   Rules: %u",
                  census.products, census.vendors, census.files, census.workstations, census.rules);
    return line;
}

std::string StoreFailureText(HANDLE comm, WORD status) {
    std::string text = KVSTATUSTEXT(status);
    char detail[512] = "";
    if (comm != 0 && KVLASTERROR(comm, detail, sizeof detail) == KV_OK && detail[0] != '\0') {
        text += ": ";
        text += detail;
    }
    return text;
}
