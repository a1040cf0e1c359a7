// Workstations: found by key or name, created with both unique, renamed by
// the name block of a later file.
#include "suite/export/stations.h"

#include <cstring>

#include "inventory/store/fieldtext.h"
#include "suite/export/kvd.h"
#include "suite/export/session.h"
#include "suite/export/transaction.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace exportdb {

// The key value is read from the record buffer, so the buffer is zeroed, the sought field filled
// and KEYNUM set before the call. Whatever the cursor held before is lost. On KV_OK the buffer
// holds the whole record, which is how callers read ID or NAME from it.
WORD FindStationById(STATION_CURSOR& stations, DWORD id) {
    stations.Rec() = {};
    stations.Rec().ID = id;
    stations.XBUF.KEYNUM = STATION_KEY_ID;
    return stations.Call(KV_GETEQUAL);
}

// The key must point to 8 readable bytes. Null is not tested here, so callers such as StationByKey
// do that first.
WORD FindStationByKey(STATION_CURSOR& stations, const BYTE* key) {
    stations.Rec() = {};
    std::memcpy(stations.Rec().KEY, key, sizeof stations.Rec().KEY);
    stations.XBUF.KEYNUM = STATION_KEY_WKSTKEY;
    return stations.Call(KV_GETEQUAL);
}

// The name key covers all 64 bytes of NAME, and zeroing the record first keeps the tail of a
// longer earlier name out of the search. The match is exact in case: WS01 is not found as ws01.
WORD FindStationByName(STATION_CURSOR& stations, std::string_view name) {
    stations.Rec() = {};
    SETFIELDTEXT(stations.Rec().NAME, name);
    stations.XBUF.KEYNUM = STATION_KEY_NAME;
    return stations.Call(KV_GETEQUAL);
}

// The view points into the caller's text, so it must not outlive it. Empty text gives an empty
// view.
std::string_view BoundedName(const char* text) {
    const void* nul = std::memchr(text, 0, KVD_NAMELENGTH);
    // With WS01 the terminator lies at offset 4 and the length is 4. When none is found in 64
    // bytes the length becomes 64, which the next line cuts to 63 so that NAME keeps room for its
    // terminator.
    std::size_t length = nul != nullptr ? static_cast<const char*>(nul) - text : KVD_NAMELENGTH;
    return {text, length < KVD_NAMELENGTH ? length : KVD_NAMELENGTH - 1};
}

}  // namespace exportdb

using namespace exportdb;

namespace {

// A missing connection, a null key, an unknown key and a store error all come back as
// EXPORT_NOWKST, so a caller cannot tell an absent workstation from a failed lookup.
DWORD StationByKey(HANDLE comm, const BYTE* key) {
    if (comm == 0 || key == nullptr) {
        return EXPORT_NOWKST;
    }
    STATION_CURSOR stations(comm, STATION_KEY_WKSTKEY);
    if (FindStationByKey(stations, key) != KV_OK) {
        return EXPORT_NOWKST;
    }
    DWORD id = stations.Rec().ID;
    return id;
}

DWORD StationByName(HANDLE comm, LPCSTR name) {
    if (comm == 0 || name == nullptr) {
        return EXPORT_NOWKST;
    }
    STATION_CURSOR stations(comm, STATION_KEY_NAME);
    // The name is cut just as NewStation cuts it before storing, so a name of 64 or more
    // characters still finds the station stored under its first 63.
    if (FindStationByName(stations, BoundedName(name)) != KV_OK) {
        return EXPORT_NOWKST;
    }
    DWORD id = stations.Rec().ID;
    return id;
}

// ID stays zero in the record handed over; the insert assigns it, and it is read back from the
// same buffer afterwards.
DWORD NewStation(HANDLE comm, const BYTE* key, LPCSTR name) {
    if (comm == 0 || key == nullptr || name == nullptr) {
        return EXPORT_NOWKST;
    }
    STATION_CURSOR stations(comm, STATION_KEY_ID);
    stations.Rec() = {};
    std::memcpy(stations.Rec().KEY, key, sizeof stations.Rec().KEY);
    SETFIELDTEXT(stations.Rec().NAME, BoundedName(name));
    // The unique keys refuse a key or a name that another program stored
    // meanwhile.
    if (stations.Call(KV_INSERT) != KV_OK) {
        return EXPORT_NOWKST;
    }
    DWORD id = stations.Rec().ID;
    return id;
}

}  // namespace

DWORD EXPORT::IS_WKST_EXIST(const BYTE* key) {
    // Every file asks for its workstation first: a new file's scan starts,
    // and the count an earlier file's scan left is no longer told.
    FLUSH();
    session_->scan.Restart(EXPORT_NOWKST);
    ForgetCompletedScan();
    return Traced("IS_WKST_EXIST", EXPORT_NOWKST, key, nullptr, StationByKey(session_->comm, key));
}

// Unlike IS_WKST_EXIST and CREATE_WKST, this lookup neither flushes nor restarts the scan, so it
// can be asked between the two without disturbing them.
DWORD EXPORT::ID_FROM_NAME(LPCSTR name) {
    return Traced("ID_FROM_NAME", EXPORT_NOWKST, nullptr, name,
                  StationByName(session_->comm, name));
}

DWORD EXPORT::CREATE_WKST(const BYTE* key, LPCSTR name) {
    // Blocks still pending are flushed before the insert, so the new station is not part of their
    // batch.
    FLUSH();
    DWORD id = NewStation(session_->comm, key, name);
    // A refused insert restarts the scan with EXPORT_NOWKST, since id then holds that value.
    session_->scan.Restart(id);
    return Traced("CREATE_WKST", EXPORT_NOWKST, key, name, id);
}

namespace {

// The workstation's instances, counted in one read snapshot.
WORD CountInstances(HANDLE comm, DWORD wkstId, DWORD* count) {
    KVREADSNAPSHOT snapshot(comm);  // counted from batches, not a seek each
    WKST_CURSOR found(comm, 0);
    found.Rec() = {};
    found.Rec().WKST_ID = wkstId;
    WORD status = found.Call(KV_GETEQUAL);
    // Key 0 returns a workstation's instances one after another, so the first record with another
    // WKST_ID ends the count. The count is added to, not set, so the caller must pass it in as
    // zero.
    while (status == KV_OK && found.Rec().WKST_ID == wkstId) {
        ++*count;
        status = found.Call(KV_GETNEXT);
    }
    // Running off the end of the set, or finding no instance at all, is a normal end. Other
    // statuses are store failures.
    return status == KV_OK || status == KV_NOTFOUND || status == KV_EOF ? EXPORT_OK
                                                                        : StoreFailed(status);
}

}  // namespace

WORD EXPORTDESCRIBE(DWORD wkstId, LPSTR name, WORD nameLength, DWORD* instances) {
    // Both outputs are cleared before anything can fail, so an early return leaves an empty name
    // and a count of 0. Either pointer may be null.
    if (name != nullptr && nameLength > 0) {
        name[0] = '\0';
    }
    if (instances != nullptr) {
        *instances = 0;
    }
    HANDLE comm = 0;
    WORD status = ConnectChosenStore(&comm);
    if (status != KV_OK) {
        return status == EXPORT_NOSTORE ? EXPORT_NOSTORE : StoreFailed(status);
    }
    WORD result = EXPORT_OK;
    {
        // The cursor lives in this inner block so that it is gone before KVDISCONNECT closes the
        // connection it uses.
        STATION_CURSOR stations(comm, STATION_KEY_ID);
        status = FindStationById(stations, wkstId);
        if (status != KV_OK) {
            result = status == KV_NOTFOUND ? EXPORT_NOWORKSTATION : StoreFailed(status);
        } else {
            if (name != nullptr && nameLength > 0) {
                std::string_view text = FIELDTEXT(stations.Rec().NAME);
                // The copy leaves room for the terminator: with nameLength 5, a name of 4
                // characters is copied whole and one of 5 is cut to 4.
                std::size_t n = text.size() < nameLength ? text.size() : nameLength - 1U;
                std::memcpy(name, text.data(), n);
                name[n] = '\0';
            }
            DWORD count = 0;
            // A count left by a scan just completed saves the walk over the instances. The count
            // is obtained even when instances is null, so a failed walk still shows in the result.
            if (!TakeCompletedScan(wkstId, &count)) {
                result = CountInstances(comm, wkstId, &count);
            }
            if (instances != nullptr) {
                *instances = count;
            }
        }
    }
    KVDISCONNECT(comm);
    return result;
}
