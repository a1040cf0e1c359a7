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
#include "suite/kvcomreq/kvtransaction.h"

// The operations this component calls (ADD_INST) reach the store through it.
HANDLE USMGTCOMMHANDLE = 0;

namespace exportdb {

void UseConnection(HANDLE comm) {
    USMGTCOMMHANDLE = comm;
}

namespace {
EXPORTTRACEPROC traceProc = nullptr;
}  // namespace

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
    if (head.KIND != KVD_KIND_DATA || head.LENGTH != sizeof(BLOCK)) {
        return false;
    }
    std::memcpy(&out, data, sizeof(BLOCK));
    return true;
}

// Whether the workstation is stored; asked once per file.
WORD CheckWorkstation(Session& session) {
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

WORD Dispatch(Session& session, const KVD_HEAD& head, const BYTE* data, BlockEffect& effect) {
    if (IsOid(head, KVD_OID_WKSTNAME)) {
        return StoreName(session, reinterpret_cast<const char*>(data), head.LENGTH);
    }
    if (IsOid(head, KVD_OID_FILEFOUND)) {
        KVD_FILEFOUND block;
        return TakeData(head, data, block) ? StoreFileFound(session, block, effect)
                                           : EXPORT_BADBLOCK;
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

KVD_HEAD HeadOf(const BYTE* block) {
    KVD_HEAD head;
    std::memcpy(&head, block, sizeof head);
    return head;
}

// One block in the open transaction; its effect applied when it is stored.
WORD RunBlock(Session& session, const BYTE* block) {
    KVD_HEAD head = HeadOf(block);
    BlockEffect effect;
    WORD status = CheckWorkstation(session);
    if (status == EXPORT_OK) {
        status = Dispatch(session, head, block + KVD_HEADLENGTH, effect);
    }
    if (status == EXPORT_OK || status == EXPORT_SCANDONE) {
        session.group.undo.push_back(ApplyEffect(effect, session.scan));
    }
    return status;
}

bool Collided(WORD status) {
    return status == StoreFailed(KV_RETRY);
}

}  // namespace

namespace exportdb {

Undo ApplyEffect(const BlockEffect& effect, Scan& scan) {
    Undo undo;
    if (effect.fileFound) {
        ++scan.filesFound;
        undo.fileFound = true;
    }
    if (effect.hasInstance && scan.instances.insert(effect.instance).second) {
        undo.instanceAdded = true;
        undo.instance = effect.instance;
    }
    if (effect.hasStamp) {
        undo.stampSet = true;
        undo.previousStamp = scan.stamp;
        scan.stamp = effect.stamp;
    }
    if (effect.claims) {
        undo.claimSet = true;
        scan.claimed = true;
        scan.serial = effect.serial;
    }
    return undo;
}

void UndoEffect(const Undo& undo, Scan& scan) {
    scan.filesFound -= undo.fileFound ? 1 : 0;
    if (undo.instanceAdded) {
        scan.instances.erase(undo.instance);
    }
    if (undo.stampSet) {
        scan.stamp = undo.previousStamp;
    }
    if (undo.claimSet) {
        scan.claimed = false;
        scan.serial = 0;
    }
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
    Disconnect();
    WORD status = ConnectChosenStore(&session_->comm);
    return static_cast<WORD>(Traced("INIT_CONNECT", EXPORT_NOWKST, nullptr, nullptr, status));
}

void EXPORT::Disconnect() {
    FLUSH();
    if (session_->comm != 0) {
        KVDISCONNECT(session_->comm);
    }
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
    if (HeadOf(block).LENGTH > KVD_MAXDATA) {
        return EXPORT_BADBLOCK;
    }
    if (session_->scan.wkst != wkstId) {
        FLUSH();
        session_->scan.Restart(wkstId);
    }
    return InGroup(block);
}

// The block joins the open group (opening one when none is). A group is
// committed when it is full or old, and at the scan's end; a block that
// fails rolls the group back and the blocks before it are stored again.
WORD EXPORT::InGroup(const BYTE* block) {
    Group& group = session_->group;
    std::size_t kept = group.bytes.size();
    group.bytes.append(reinterpret_cast<const char*>(block), KVD_HEADLENGTH + HeadOf(block).LENGTH);
    std::size_t blocks = group.undo.size() + 1;
    WORD status = group.open ? RunBlock(*session_, block) : RunGroup(blocks);
    if (Collided(status)) {
        RollBackGroup();
        status = RunGroup(blocks);
    }
    if (status == EXPORT_SCANDONE) {
        WORD committed = CommitGroup();
        return committed != EXPORT_OK ? committed : EXPORT_SCANDONE;
    }
    if (status == EXPORT_OK) {
        bool due = group.undo.size() >= Group::kBlocks ||
                   std::chrono::steady_clock::now() - group.begun >= Group::kTime;
        return due ? CommitGroup() : EXPORT_OK;
    }
    // This block failed: the ones before it are stored without it.
    RollBackGroup();
    group.bytes.resize(kept);
    if (!group.bytes.empty()) {
        WORD before = RunGroup(blocks - 1);
        WORD committed = before == EXPORT_OK ? CommitGroup() : before;
        if (committed != EXPORT_OK) {
            RollBackGroup();
            group.bytes.clear();
            return committed;
        }
    }
    return status;
}

// Opens the group's transaction and runs its kept blocks (`blocks` of
// them, the last possibly answering 1), trying again after a collision.
WORD EXPORT::RunGroup(std::size_t blocks) {
    Session& session = *session_;
    Group& group = session.group;
    UseConnection(session.comm);
    for (int attempt = 1;; ++attempt) {
        WORD status = KVBEGINTRANS(session.comm, KV_TRANS_WRITE, nullptr);
        status = status == KV_OK ? EXPORT_OK : StoreFailed(status);
        if (status == EXPORT_OK) {
            group.open = true;
            group.begun = std::chrono::steady_clock::now();
            group.paths.clear();
            group.rulesRead = false;
            status = CheckHold(session);
        }
        std::size_t at = 0;
        for (std::size_t i = 0; status == EXPORT_OK && i < blocks; ++i) {
            const BYTE* kept = reinterpret_cast<const BYTE*>(group.bytes.data()) + at;
            at += KVD_HEADLENGTH + HeadOf(kept).LENGTH;
            status = RunBlock(session, kept);
        }
        if (!Collided(status) || attempt >= kv_detail::kTransactionTries) {
            return status;
        }
        RollBackGroup();
        kv_detail::PauseBeforeRetry(attempt);
    }
}

// Commits the open group; a collision runs it again first.
WORD EXPORT::CommitGroup() {
    Session& session = *session_;
    Group& group = session.group;
    for (int attempt = 1;; ++attempt) {
        WORD status = RecordProgress(session);
        if (status == EXPORT_OK) {
            WORD committed = KVCOMMITTRANS(session.comm);
            status = committed == KV_OK ? EXPORT_OK : StoreFailed(committed);
        }
        if (status == EXPORT_OK) {
            group = Group{};
            return EXPORT_OK;
        }
        RollBackGroup();
        std::size_t blocks = 0;
        for (std::size_t at = 0; at < group.bytes.size(); ++blocks) {
            at += KVD_HEADLENGTH +
                  HeadOf(reinterpret_cast<const BYTE*>(group.bytes.data()) + at).LENGTH;
        }
        if (Collided(status) && attempt < kv_detail::kTransactionTries) {
            kv_detail::PauseBeforeRetry(attempt);
            status = RunGroup(blocks);
            if (status == EXPORT_OK || status == EXPORT_SCANDONE) {
                continue;
            }
            RollBackGroup();
        }
        group = Group{};
        return status;
    }
}

// Rolls the open transaction back and takes its blocks' effects out of the
// scan; the blocks' bytes stay for running them again.
void EXPORT::RollBackGroup() {
    Group& group = session_->group;
    if (group.open) {
        KVROLLBACKTRANS(session_->comm);
    }
    for (auto undo = group.undo.rbegin(); undo != group.undo.rend(); ++undo) {
        UndoEffect(*undo, session_->scan);
    }
    group.undo.clear();
    group.open = false;
    group.paths.clear();
    group.rulesRead = false;
}

WORD EXPORT::FLUSH() {
    if (session_->comm == 0 || !session_->group.open) {
        session_->group = Group{};
        return EXPORT_OK;
    }
    return CommitGroup();
}

void EXPORT::LASTSCAN(EXPORTSCAN* scan) const {
    if (scan != nullptr) {
        *scan = session_->scan.note;
        scan->STAMP = session_->scan.note.OUTCOME != EXPORT_SCAN_STORED ? session_->scan.note.STAMP
                                                                        : session_->scan.stamp;
        scan->FILES = session_->scan.filesFound;
    }
}
