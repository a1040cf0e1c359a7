// What one connection of EXPORT keeps between calls: the store connection
// and the scan of the file in hand.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/base/win16types.h"
#include "suite/export/export.h"

namespace exportdb {

// The scan of one file: the instances its file found blocks named, so that
// a scan complete block can remove the workstation's others.
struct Scan {
    DWORD wkst = EXPORT_NOWKST;
    bool wkstChecked = false;                     // the station record of `wkst` was found
    DWORD stamp = 0;                              // from its scan started block
    DWORD filesFound = 0;                         // file found blocks received
    std::unordered_set<std::uint64_t> instances;  // path ID << 32 | file ID

    void Restart(DWORD workstation) {
        *this = Scan{};
        wkst = workstation;
    }
};

// What one block changes in the scan, kept aside until its transaction
// has been committed (a collision runs the block again).
struct BlockEffect {
    bool fileFound = false;
    bool hasInstance = false;
    std::uint64_t instance = 0;  // path ID << 32 | file ID
    bool hasStamp = false;
    DWORD stamp = 0;

    void ApplyTo(Scan& scan) const {
        scan.filesFound += fileFound ? 1 : 0;
        if (hasInstance) {
            scan.instances.insert(instance);
        }
        if (hasStamp) {
            scan.stamp = stamp;
        }
    }
};

struct Session {
    HANDLE comm = 0;
    Scan scan;
};

// Opens a connection to the chosen store (EXPORTSETSTORE, CORVANE_STORE):
// 0, EXPORT_NOSTORE when none is chosen, or KVCONNECT's status.
WORD ConnectChosenStore(HANDLE* comm);

// Tells the trace procedure about a member call; answers `result`.
DWORD Traced(const char* member, DWORD wkstId, const BYTE* data, LPCSTR name, DWORD result);

// The operations reach the store through this module's USMGTCOMMHANDLE.
void UseConnection(HANDLE comm);

}  // namespace exportdb

struct EXPORT::SESSION : exportdb::Session {};

#include "suite/export/transaction.h"
