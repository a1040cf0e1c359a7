#include "suite/console/store_census.h"

#include <cstdio>

#include "inventory/store/records.h"
#include "suite/export/station_record.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

// The number of records of the set, read from the counts the store keeps;
// a failure stays in `census` and stops the counts after it.
template <typename RECORD>
void Count(HANDLE comm, unsigned& count, StoreCensus& census) {
    count = 0;
    if (census.status != KV_OK) {
        return;
    }
    DWORD records = 0;
    census.status = KVRECORDCOUNT(comm, RECORDSET<RECORD>::SET, &records);
    if (census.status == KV_OK) {
        count = records;
    }
}

}  // namespace

StoreCensus TakeStoreCensus(HANDLE comm) {
    StoreCensus census;
    {
        // The counts are of one moment of the store.
        KVREADSNAPSHOT snapshot(comm);
        Count<PROD_RECORD>(comm, census.products, census);
        Count<VEND_RECORD>(comm, census.vendors, census);
        Count<FILE_RECORD>(comm, census.files, census);
        Count<STATION_RECORD>(comm, census.workstations, census);
        Count<RULE_RECORD>(comm, census.rules, census);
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
