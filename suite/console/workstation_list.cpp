/*
 * Answers the list box's requests by moving the workstation directory and writing the entry it
 * lands on as a tabbed line. Answer picks the move and Deliver adds the counts of files and
 * products, which are kept by workstation identifier. Because the directory's cursor stays where
 * the last request left it, a next or previous request depends on the one before.
 */
#include "suite/console/workstation_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "suite/console/counted.h"
#include "suite/console/holdings.h"

WorkstationList::WorkstationList(HANDLE comm) : comm_(comm) {
    if (comm != 0) {
        directory_ = std::make_unique<WorkstationDirectory>(comm);
    }
}

bool WorkstationList::Answer(UINT msg, VLBITEM& item) {
    // The test and the default case below rely on the VLBN_ requests lying between VLBN_GETFIRST
    // and VLBN_FIND without foreign codes among them.
    if (msg < VLBN_GETFIRST || msg > VLBN_FIND) {
        return false;
    }
    if (!directory_) {
        item.status = static_cast<BYTE>(KV_EOF);
        return true;
    }
    WorkstationEntry entry;
    WORD status = KV_OK;
    switch (msg) {
        case VLBN_GETFIRST:
            status = directory_->First(entry);
            break;
        case VLBN_GETLAST:
            status = directory_->Last(entry);
            break;
        case VLBN_GETNEXT:
            status = directory_->Next(entry);
            break;
        case VLBN_GETPREV:
            status = directory_->Prev(entry);
            break;
        case VLBN_FIND:
            // The length is bounded because the search text may fill the field without a
            // terminator.
            status = directory_->AtOrAfterName(
                std::string(item.text, strnlen(item.text, sizeof item.text)), entry);
            break;
        default:  // VLBN_POSITION: back on the line's workstation
            status = directory_->ById(item.data, entry);
            break;
    }
    status = Deliver(status, entry, item);
    // The item's status is one byte. Without the cap a status of 256 would be cut to 0 and read as
    // success.
    item.status = static_cast<BYTE>(std::min<WORD>(status, 0xFE));
    return true;
}

// The counts are read once per workstation shown; Refresh makes a new list.
WORD WorkstationList::Deliver(WORD status, const WorkstationEntry& entry, VLBITEM& item) {
    if (status != KV_OK) {
        return status;
    }
    // Only the counts are remembered; the name and the scan text come fresh from the entry. A
    // failed count is not stored, and its status goes to the list box instead of a line.
    auto known = counts_.find(entry.id);
    if (known == counts_.end()) {
        WorkstationHoldings holdings;
        if (WORD s = ReadWorkstationHoldings(comm_, entry.id, holdings); s != KV_OK) {
            return s;
        }
        known = counts_.emplace(entry.id, Counts{holdings.files, holdings.products.size()}).first;
    }
    std::snprintf(
        item.text, sizeof item.text, "%s\t%s\t%s\t%s", entry.name.c_str(),
        Counted(known->second.files, "file", "files").c_str(),
        Counted(known->second.products, "product", "products").c_str(),
        (entry.incomplete.empty() ? ScanTimeText(entry.scanned) : entry.incomplete).c_str());
    item.data = entry.id;
    return KV_OK;
}
