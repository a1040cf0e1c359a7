// The blocks that frame a scan: the workstation's name, when the scan was
// made, and its end, which makes the workstation's instances exactly those
// the file named.
#include "inventory/store/fieldtext.h"
#include "suite/export/blocks.h"
#include "suite/export/stations.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {
namespace {

// Deletes the workstation's instances that the scan did not name.
WORD RemoveUnnamedInstances(const Session& session) {
    WKST_CURSOR instances(session.comm, 0);
    instances.Rec() = {};
    instances.Rec().WKST_ID = session.scan.wkst;
    WORD status = instances.Call(KV_GETEQUAL);
    while (status == KV_OK && instances.Rec().WKST_ID == session.scan.wkst) {
        const WKST_RECORD& found = instances.Rec();
        if (session.scan.instances.count(InstanceKey(found.PATH_ID, found.FILE_ID)) == 0) {
            // Get next goes on from where the deleted record stood.
            WORD deleted = instances.Call(KV_DELETE);
            if (deleted != KV_OK) {
                return StoreFailed(deleted);
            }
        }
        status = instances.Call(KV_GETNEXT);
    }
    return status == KV_OK || status == KV_NOTFOUND || status == KV_EOF ? EXPORT_OK
                                                                        : StoreFailed(status);
}

}  // namespace

WORD StoreName(const Session& session, const char* name) {
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD status = FindStationById(stations, session.scan.wkst);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    std::string_view wanted = BoundedName(name);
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

WORD StoreScanStart(const Session& session, const KVD_SCANSTART& block, BlockEffect& effect) {
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD status = FindStationById(stations, session.scan.wkst);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    if (block.STAMP != 0 && block.STAMP < stations.Rec().SCANNED) {
        return EXPORT_OLDERSCAN;
    }
    effect.hasStamp = true;
    effect.stamp = block.STAMP;
    return EXPORT_OK;
}

WORD StoreScanDone(const Session& session, const KVD_SCANDONE& block) {
    if (block.FILES != session.scan.filesFound) {
        return EXPORT_BADCOUNT;
    }
    WORD status = RemoveUnnamedInstances(session);
    if (status != EXPORT_OK) {
        return status;
    }
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD found = FindStationById(stations, session.scan.wkst);
    if (found != KV_OK) {
        return StoreFailed(found);
    }
    if (session.scan.stamp > stations.Rec().SCANNED) {
        stations.Rec().SCANNED = session.scan.stamp;
        WORD updated = stations.Call(KV_UPDATE);
        if (updated != KV_OK) {
            return StoreFailed(updated);
        }
    }
    return EXPORT_SCANDONE;
}

}  // namespace exportdb
