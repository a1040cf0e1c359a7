// The blocks that frame a scan: the workstation's name, when the scan was
// made, and its end, which makes the workstation's instances exactly those
// the file named, in pieces so the import can answer its user between them.
#include <cstring>

#include "inventory/store/fieldtext.h"
#include "suite/export/blocks.h"
#include "suite/export/stations.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {
namespace {

constexpr unsigned short kInstanceKey = 2;  // WKST_ID, PATH_ID, FILE_ID
// One piece of the scan's end looks at so many instances, or deletes so
// many, at most: a few milliseconds of work on either engine.
constexpr int kPieceLooks = 8192;
constexpr int kPieceDeletes = 512;

// Deletes the workstation's instances that the scan did not name, one piece
// of them from where the last piece stopped (the effect says where the next
// begins); *done once none is left.
WORD RemoveUnnamedInstances(const Session& session, BlockEffect& effect, bool* done) {
    const Scan& scan = session.scan;
    WKST_CURSOR instances(session.comm, kInstanceKey);
    instances.Rec() = {};
    instances.Rec().WKST_ID = scan.wkst;
    instances.Rec().PATH_ID = static_cast<DWORD>(scan.endFrom >> 32);
    instances.Rec().FILE_ID = static_cast<DWORD>(scan.endFrom);
    WORD status = instances.Call(KV_GETGE);
    int looks = 0, deletes = 0;
    std::uint64_t next = scan.endFrom;
    while (status == KV_OK && instances.Rec().WKST_ID == scan.wkst) {
        if (looks == kPieceLooks || deletes == kPieceDeletes) {
            effect.movesEnd = true;
            effect.endFrom = next;
            *done = false;
            return EXPORT_OK;
        }
        const WKST_RECORD& found = instances.Rec();
        std::uint64_t key = InstanceKey(found.PATH_ID, found.FILE_ID);
        next = key + 1;
        ++looks;
        if (scan.instances.count(key) == 0) {
            // Get next goes on from where the deleted record stood.
            WORD deleted = instances.Call(KV_DELETE);
            if (deleted != KV_OK) {
                return StoreFailed(deleted);
            }
            ++deletes;
        }
        status = instances.Call(KV_GETNEXT);
    }
    *done = true;
    return status == KV_OK || status == KV_NOTFOUND || status == KV_EOF ? EXPORT_OK
                                                                        : StoreFailed(status);
}

}  // namespace

WORD StoreName(Session& session, const char* data, std::size_t length) {
    // The name ends at its terminator or at the end of the block's data.
    std::string_view wanted(data, strnlen(data, length < KVD_NAMELENGTH ? length : KVD_NAMELENGTH));
    if (wanted.empty()) {
        return EXPORT_BADBLOCK;
    }
    wanted = wanted.substr(0, KVD_NAMELENGTH - 1);
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD status = FindStationById(stations, session.scan.wkst);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    if (FIELDTEXT(stations.Rec().NAME) == wanted) {
        return EXPORT_OK;
    }
    SETFIELDTEXT(stations.Rec().NAME, wanted);
    status = stations.Call(KV_UPDATE);
    if (status == KV_DUPLICATE) {
        return EXPORT_NAMETAKEN;
    }
    return status == KV_OK ? EXPORT_OK : StoreFailed(status);
}

WORD StoreScanStart(Session& session, const KVD_SCANSTART& block, BlockEffect& effect) {
    if (session.scan.claimed) {
        return EXPORT_OK;  // a second start of the same scan says nothing new
    }
    return ClaimScan(session, block.STAMP, effect);
}

WORD StoreScanDone(Session& session, const KVD_SCANDONE& block, BlockEffect& effect) {
    if (block.FILES != session.scan.filesFound) {
        return EXPORT_BADCOUNT;
    }
    if (!session.scan.claimed) {
        // A scan of no files: it begins and ends here.
        if (WORD claimed = ClaimScan(session, 0, effect); claimed != EXPORT_OK) {
            return claimed;
        }
    }
    bool done = false;
    WORD status = RemoveUnnamedInstances(session, effect, &done);
    if (status != EXPORT_OK || !done) {
        return status != EXPORT_OK ? status : EXPORT_MOREOFBLOCK;
    }
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD found = FindStationById(stations, session.scan.wkst);
    if (found != KV_OK) {
        return StoreFailed(found);
    }
    DWORD stored = stations.Rec().SCANNED;
    if (session.scan.stamp > stored || (session.scan.stamp != 0 && IsFutureStamp(stored))) {
        stations.Rec().SCANNED = session.scan.stamp;
        WORD updated = stations.Call(KV_UPDATE);
        if (updated != KV_OK) {
            return StoreFailed(updated);
        }
    }
    status = FinishScan(session);
    return status != EXPORT_OK ? status : EXPORT_SCANDONE;
}

}  // namespace exportdb
