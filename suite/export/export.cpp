// The EXPORT object: its connection, and each block handed to the store
// function of its object identifier.
#include "suite/export/export.h"

#include <cstring>

#include "inventory/ops/dbfunc.h"
#include "suite/export/blocks.h"
#include "suite/export/kvd.h"
#include "suite/export/session.h"
#include "suite/export/stations.h"
#include "suite/kvcomreq/kvcomreq.h"

// The operations this component calls (ADD_INST) reach the store through it.
HANDLE USMGTCOMMHANDLE = 0;

namespace exportdb {

// RunGroup calls this before it begins a transaction, so operations that take their connection
// from the global handle work inside that transaction.
void UseConnection(HANDLE comm) {
    USMGTCOMMHANDLE = comm;
}

namespace {
EXPORTTRACEPROC traceProc = nullptr;
}  // namespace

// Hands the result back unchanged, so a member can wrap its return in this call. Results travel as
// DWORD, and the members that answer a WORD cast them back.
DWORD Traced(const char* member, DWORD wkstId, const BYTE* data, LPCSTR name, DWORD result) {
    if (traceProc != nullptr) {
        traceProc({member, wkstId, data, name, result});
    }
    return result;
}

}  // namespace exportdb

using namespace exportdb;

namespace {

bool IsOid(const KVD_HEAD& head, const KVD_OID& oid) {
    return std::memcmp(head.OID, oid, sizeof head.OID) == 0;
}

// A fixed-size data block of kind 1: copied out of the buffer (the data
// need not be aligned) when its length is exactly the structure's.
template <typename BLOCK>
bool TakeData(const KVD_HEAD& head, const BYTE* data, BLOCK& out) {
    // The exact length match comes before the copy and keeps it inside the block's data; a longer
    // block is refused as well as a shorter one.
    if (head.KIND != KVD_KIND_DATA || head.LENGTH != sizeof(BLOCK)) {
        return false;
    }
    std::memcpy(&out, data, sizeof(BLOCK));
    return true;
}

// Whether the workstation is stored; asked once per file.
WORD CheckWorkstation(Session& session) {
    // Only success is remembered: after a missing workstation or a failed lookup, the next block
    // asks the store again.
    if (session.scan.wkstChecked) {
        return EXPORT_OK;
    }
    STATION_CURSOR stations(session.comm, STATION_KEY_ID);
    WORD status = FindStationById(stations, session.scan.wkst);
    if (status == KV_NOTFOUND) {
        return EXPORT_NOWORKSTATION;
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    session.scan.wkstChecked = true;
    return EXPORT_OK;
}

// File found blocks do not come this way, since RunBlock sends them to StoreFileBatch. A name
// varies in length, so its data goes on with head.LENGTH instead of through TakeData.
WORD Dispatch(Session& session, const KVD_HEAD& head, const BYTE* data, BlockEffect& effect) {
    if (IsOid(head, KVD_OID_WKSTNAME)) {
        return StoreName(session, reinterpret_cast<const char*>(data), head.LENGTH);
    }
    if (IsOid(head, KVD_OID_SCANSTART)) {
        KVD_SCANSTART block;
        return TakeData(head, data, block) ? StoreScanStart(session, block, effect)
                                           : EXPORT_BADBLOCK;
    }
    if (IsOid(head, KVD_OID_SCANDONE)) {
        KVD_SCANDONE block;
        return TakeData(head, data, block) ? StoreScanDone(session, block, effect)
                                           : EXPORT_BADBLOCK;
    }
    if (IsOid(head, KVD_OID_NOTTAKEN)) {
        return EXPORT_OK;  // a note for people; nothing to store
    }
    return EXPORT_BADBLOCK;
}

}  // namespace

namespace exportdb {

// The parsed records are dropped here, as StoreFileBatch parses the block again. RunKept calls
// this before a block joins the batch, so a malformed one never waits there.
WORD CheckBlock(Session& session, const BYTE* block) {
    WORD status = CheckWorkstation(session);
    if (status == EXPORT_OK && IsFileFoundBlock(block)) {
        PATH_RECORD path;
        FILE_RECORD file;
        status = CheckFileFound(block, path, file);
    }
    return status;
}

// A file found block becomes a batch of one and returns early because StoreFileBatch applies the
// effect and keeps the undo itself; doing so here too would count the file twice.
WORD RunBlock(Session& session, const BYTE* block) {
    if (IsFileFoundBlock(block)) {
        WORD checked = CheckBlock(session, block);
        return checked != EXPORT_OK ? checked : StoreFileBatch(session, {block});
    }
    KVD_HEAD head = HeadOf(block);
    BlockEffect effect;
    WORD status = CheckWorkstation(session);
    if (status == EXPORT_OK) {
        status = Dispatch(session, head, block + KVD_HEADLENGTH, effect);
    }
    // With any other status the effect is dropped and the scan stays as it was. The undo entries
    // must stay in the order applied, because RollBackGroup takes them back last first.
    if (status == EXPORT_OK || status == EXPORT_SCANDONE || status == EXPORT_MOREOFBLOCK) {
        session.group.undo.push_back(ApplyEffect(effect, session.scan));
    }
    return status;
}

}  // namespace exportdb

void EXPORTSETTRACE(EXPORTTRACEPROC proc) {
    exportdb::traceProc = proc;
}

EXPORT::EXPORT() {
    INIT();
}

EXPORT::~EXPORT() {
    Disconnect();
    delete session_;
}

void EXPORT::INIT() {
    session_ = new SESSION;
}

WORD EXPORT::INIT_CONNECT(HWND, WORD) {
    // The old group has to be committed on the old connection before the handle is overwritten.
    Disconnect();
    WORD status = ConnectChosenStore(&session_->comm);
    return static_cast<WORD>(Traced("INIT_CONNECT", EXPORT_NOWKST, nullptr, nullptr, status));
}

void EXPORT::Disconnect() {
    // Committing needs the connection, so this precedes KVDISCONNECT.
    FLUSH();
    if (session_->comm != 0) {
        KVDISCONNECT(session_->comm);
    }
    // With a zero handle Store answers EXPORT_NOSTORE, and another Disconnect closes nothing.
    session_->comm = 0;
    session_->scan.Restart(EXPORT_NOWKST);
}

WORD EXPORT::CLOSE_CONNECT() {
    Disconnect();
    return static_cast<WORD>(Traced("CLOSE_CONNECT", EXPORT_NOWKST, nullptr, nullptr, 0));
}

WORD EXPORT::IMPORT(DWORD wkstId, const BYTE* block) {
    WORD status = Store(wkstId, block);
    return static_cast<WORD>(Traced("IMPORT", wkstId, block, nullptr, status));
}

WORD EXPORT::Store(DWORD wkstId, const BYTE* block) {
    if (session_->comm == 0) {
        return EXPORT_NOSTORE;
    }
    if (block == nullptr || wkstId == EXPORT_NOWKST) {
        return EXPORT_NOWORKSTATION;
    }
    // InGroup copies the head plus LENGTH bytes from the caller's buffer, so the length is bounded
    // first.
    if (HeadOf(block).LENGTH > KVD_MAXDATA) {
        return EXPORT_BADBLOCK;
    }
    // Waiting file found blocks are stored under scan.wkst. If blocks for workstation 7 are
    // waiting when one for 9 arrives, they must be flushed before Restart, or they would be stored
    // as 9's.
    if (session_->scan.wkst != wkstId) {
        FLUSH();
        session_->scan.Restart(wkstId);
    }
    return InGroup(block);
}

void EXPORT::LASTSCAN(EXPORTSCAN* scan) const {
    if (scan != nullptr) {
        *scan = session_->scan.note;
        // A refused scan reports the stamp kept in its note, any other the scan's current stamp.
        // FILES leaves out blocks still waiting in the batch and drops again when a group is
        // rolled back.
        scan->STAMP = session_->scan.note.OUTCOME != EXPORT_SCAN_STORED ? session_->scan.note.STAMP
                                                                        : session_->scan.stamp;
        scan->FILES = session_->scan.filesFound;
    }
}
