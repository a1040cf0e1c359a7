// The workstation's scan record: which import's scan is the one that
// counts. Every call runs inside the group's write transaction, and write
// transactions run one at a time, so two imports never both hold it.
#include <ctime>

#include "suite/export/blocks.h"
#include "suite/export/scan_record.h"
#include "suite/export/stations.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {
namespace {

constexpr DWORD kClockSlack = 24 * 60 * 60;  // a workstation's clock may run a day ahead

DWORD Now() {
    return static_cast<DWORD>(std::time(nullptr));
}

WORD FindScan(SCAN_CURSOR& scans, DWORD wkst) {
    scans.Rec() = {};
    scans.Rec().WKST_ID = wkst;
    scans.SETKEY(SCAN_KEY_WKST);
    return scans.Call(KV_GETEQUAL);
}

// The first test keeps the unsigned subtraction from wrapping for a past stamp. With now at
// 1000000, 1086400 still passes as present and 1086401 is future; 0, the unknown stamp, is never
// future.
bool Future(DWORD stamp, DWORD now) {
    return stamp > now && stamp - now > kClockSlack;
}

// Leaves the reason and both stamps in the scan's note for the caller to report. Any outcome but
// EXPORT_SCAN_FUTURE, a takeover included, comes back as EXPORT_OLDERSCAN, so only the note tells
// those apart.
WORD Refuse(Session& session, BYTE outcome, DWORD stamp, DWORD other) {
    session.scan.note.OUTCOME = outcome;
    session.scan.note.STAMP = stamp;
    session.scan.note.OTHERSTAMP = other;
    return outcome == EXPORT_SCAN_FUTURE ? EXPORT_FUTURESCAN : EXPORT_OLDERSCAN;
}

// The stamp of the last complete scan stored for the workstation.
WORD StoredStamp(const Session& session, DWORD* stamp) {
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD status = FindStationById(stations, session.scan.wkst);
    *stamp = status == KV_OK ? stations.Rec().SCANNED : 0;
    // A station that cannot be found is a store failure here, not a stamp of 0, which would let
    // any scan pass as newer.
    return status == KV_OK ? EXPORT_OK : StoreFailed(status);
}

}  // namespace

bool IsFutureStamp(DWORD stamp) {
    return Future(stamp, Now());
}

// Makes every check before it writes, so a refused scan leaves the record as it was. The new hold
// goes into `effect`, not into session.scan, so that it can be undone with the group. A stamp of 0
// skips both age comparisons.
WORD ClaimScan(Session& session, DWORD stamp, BlockEffect& effect) {
    DWORD now = Now();
    if (Future(stamp, now)) {
        return Refuse(session, EXPORT_SCAN_FUTURE, stamp, 0);
    }
    DWORD stored = 0;
    if (WORD status = StoredStamp(session, &stored); status != EXPORT_OK) {
        return status;
    }
    // A stamp stored before future dates were refused counts for nothing,
    // so it cannot hold up every later scan.
    if (stamp != 0 && stamp < stored && !Future(stored, now)) {
        return Refuse(session, EXPORT_SCAN_OLDER, stamp, stored);
    }
    SCAN_CURSOR scans(session.comm, SCAN_KEY_WKST);
    WORD found = FindScan(scans, session.scan.wkst);
    if (found != KV_OK && found != KV_NOTFOUND) {
        return StoreFailed(found);
    }
    SCAN_RECORD& rec = scans.Rec();
    // A newer scan that another import holds (or left incomplete) wins.
    if (found == KV_OK && rec.COMPLETE == 0 && stamp != 0 && rec.STAMP > stamp) {
        return Refuse(session, EXPORT_SCAN_OLDER, stamp, rec.STAMP);
    }
    if (found != KV_OK) {
        rec = {};
        rec.WKST_ID = session.scan.wkst;
    }
    // Raising the serial is what ends an earlier hold: if the record goes from 7 to 8, the import
    // that claimed 7 fails its next CheckHold. A new record starts from zero and gets 1.
    rec.SERIAL += 1;
    rec.STAMP = stamp;
    rec.BEGUN = now;
    rec.FILES = 0;
    rec.COMPLETE = 0;
    WORD written = scans.Call(found == KV_OK ? KV_UPDATE : KV_INSERT);
    if (written != KV_OK) {
        return StoreFailed(written);
    }
    effect.claims = true;
    effect.serial = rec.SERIAL;
    effect.hasStamp = true;
    effect.stamp = stamp;
    return EXPORT_OK;
}

// Compares serials rather than stamps, since two imports may carry the same stamp. A scan that has
// claimed nothing has no hold to lose and passes.
WORD CheckHold(Session& session) {
    if (!session.scan.claimed) {
        return EXPORT_OK;
    }
    SCAN_CURSOR scans(session.comm, SCAN_KEY_WKST);
    WORD found = FindScan(scans, session.scan.wkst);
    if (found == KV_OK && scans.Rec().SERIAL == session.scan.serial) {
        return EXPORT_OK;
    }
    if (found != KV_OK && found != KV_NOTFOUND) {
        return StoreFailed(found);
    }
    DWORD other = found == KV_OK ? scans.Rec().STAMP : 0;
    // An equal or older stamp, or a record that is gone (0), counts as taken over; only a strictly
    // newer one makes this scan the older.
    BYTE outcome = other > session.scan.stamp ? EXPORT_SCAN_OLDER : EXPORT_SCAN_TAKENOVER;
    return Refuse(session, outcome, session.scan.stamp, other);
}

namespace {

// Finds the record by workstation and does not compare serials, so the hold must already be
// established in the same transaction.
WORD WriteScan(const Session& session, bool complete) {
    SCAN_CURSOR scans(session.comm, SCAN_KEY_WKST);
    WORD found = FindScan(scans, session.scan.wkst);
    if (found != KV_OK) {
        return StoreFailed(found);
    }
    scans.Rec().FILES = session.scan.filesFound;
    if (complete) {
        scans.Rec().COMPLETE = 1;
    }
    WORD updated = scans.Call(KV_UPDATE);
    return updated == KV_OK ? EXPORT_OK : StoreFailed(updated);
}

}  // namespace

WORD RecordProgress(const Session& session) {
    return session.scan.claimed ? WriteScan(session, false) : EXPORT_OK;
}

// Does not test `claimed` as RecordProgress does: for a scan of no files, StoreScanDone has just
// claimed through the effect, and the flag may still be false.
WORD FinishScan(const Session& session) {
    return WriteScan(session, true);
}

}  // namespace exportdb

WORD EXPORTSCANOF(HANDLE comm, DWORD wkstId, EXPORTSCANSTATE* state) {
    if (state != nullptr) {
        *state = {};
    }
    SCAN_CURSOR scans(comm, SCAN_KEY_WKST);
    WORD found = exportdb::FindScan(scans, wkstId);
    if (found == KV_NOTFOUND || found == KV_EOF) {
        return EXPORT_NOWORKSTATION;
    }
    if (found != KV_OK) {
        return exportdb::StoreFailed(found);
    }
    if (state != nullptr) {
        const SCAN_RECORD& rec = scans.Rec();
        state->COMPLETE = rec.COMPLETE != 0;
        // With no stamp from the scan, the importing machine's clock at the claim stands in for
        // the start.
        state->STARTED = rec.STAMP != 0 ? rec.STAMP : rec.BEGUN;
        state->FILES = rec.FILES;
    }
    return EXPORT_OK;
}
