/*
 * Walks the station records in name order with one cursor, copies each into an entry, and turns
 * identifiers and scan times into text. The directory's moves share that cursor, so Next and Prev
 * go on from wherever First, Last, AtOrAfterName or ById left it. WorkstationNames has a cursor of
 * its own and remembers what it found, so looking up names does not disturb a walk.
 */
#include "suite/console/workstation_directory.h"

#include <ctime>

#include "inventory/ops/scan.h"
#include "inventory/store/fieldtext.h"
#include "suite/export/export.h"

WorkstationDirectory::WorkstationDirectory(HANDLE comm)
    : comm_(comm), stations_(comm, STATION_KEY_NAME) {}

// Reads the cursor's record buffer, so it must follow the cursor call directly, before anything
// else changes that buffer. On a status other than KV_OK the entry is left as it was.
WORD WorkstationDirectory::Deliver(WORD status, WorkstationEntry& entry) {
    if (status != KV_OK) {
        return status;
    }
    const STATION_RECORD& rec = stations_.Rec();
    entry.id = rec.ID;
    entry.name = FIELDTEXT(rec.NAME);
    entry.scanned = rec.SCANNED;
    entry.incomplete = IncompleteScanText(comm_, rec.ID);
    return KV_OK;
}

WORD WorkstationDirectory::First(WorkstationEntry& entry) {
    stations_.SETKEY(STATION_KEY_NAME);
    return Deliver(stations_.Call(KV_GETFIRST), entry);
}

WORD WorkstationDirectory::Last(WorkstationEntry& entry) {
    stations_.SETKEY(STATION_KEY_NAME);
    return Deliver(stations_.Call(KV_GETLAST), entry);
}

WORD WorkstationDirectory::Next(WorkstationEntry& entry) {
    return Deliver(stations_.Call(KV_GETNEXT), entry);
}

WORD WorkstationDirectory::Prev(WorkstationEntry& entry) {
    return Deliver(stations_.Call(KV_GETPREV), entry);
}

WORD WorkstationDirectory::AtOrAfterName(const std::string& name, WorkstationEntry& entry) {
    // The buffer still holds the record last read, so it is cleared before the name is put in as
    // the search key.
    stations_.Rec() = {};
    SETFIELDTEXT(stations_.Rec().NAME, name);
    stations_.SETKEY(STATION_KEY_NAME);
    return Deliver(stations_.Call(KV_GETGE), entry);
}

// Found by its identifier (unique where names order), then the cursor is
// put on the same record in name order.
WORD WorkstationDirectory::ById(DWORD id, WorkstationEntry& entry) {
    stations_.Rec().ID = id;
    stations_.SETKEY(STATION_KEY_ID);
    WORD status = Deliver(stations_.Call(KV_GETEQUAL), entry);
    // The position is taken while the identifier key is current, and GetDirect then reads the same
    // record under the name key, so that Next and Prev move by name. The entry is already filled
    // by then. The name key is set again even when the lookup failed.
    DWORD position = 0;
    if (status == KV_OK) {
        stations_.GetPosition(&position);
    }
    stations_.SETKEY(STATION_KEY_NAME);
    if (status == KV_OK) {
        stations_.GetDirect(position);
    }
    return status;
}

WORD WorkstationNames::Of(DWORD id, std::string& name) {
    auto known = known_.find(id);
    if (known != known_.end()) {
        name = known->second;
        return KV_OK;
    }
    stations_.Rec().ID = id;
    stations_.SETKEY(STATION_KEY_ID);
    WORD status = stations_.Call(KV_GETEQUAL);
    if (status == KV_OK) {
        name = FIELDTEXT(stations_.Rec().NAME);
    } else if (dbfunc::ENDOFSCAN(status)) {
        // The substitute name is remembered like a real one, so a missing station 7 is looked up
        // once and stays "Workstation 7". A store failure returns before the emplace and is tried
        // again at the next call.
        name = "Workstation " + std::to_string(id);
    } else {
        name.clear();
        return status;
    }
    known_.emplace(id, name);
    return KV_OK;
}

std::string ScanTimeText(DWORD stamp) {
    if (stamp == 0) {
        return "";
    }
    std::time_t t = stamp;
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The text takes 16 characters and a terminator; a stamp of 86400 gives "1970-01-02 00:00".
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

std::string IncompleteScanText(HANDLE comm, DWORD workstationId) {
    EXPORTSCANSTATE scan;
    if (EXPORTSCANOF(comm, workstationId, &scan) != EXPORT_OK || scan.COMPLETE) {
        return "";
    }
    std::string date = ScanTimeText(scan.STARTED);
    // A scan without a start time still reads as incomplete, just without a date.
    return date.empty() ? "incomplete scan" : "incomplete scan " + date;
}

std::string MarkedName(const std::string& name, const std::string& incomplete) {
    return incomplete.empty() ? name : name + " (" + incomplete + ")";
}
