// QRTSOFTWAREINVENTORY: checks a request, runs it on the connection's
// engine and keeps each set handle's current record and key.
#include <atomic>
#include <cstring>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

namespace kv {
namespace {

constexpr std::int64_t kMaxRowId = 0xFFFFFFFFLL;

// Low byte first, put together byte by byte, so that p needs no alignment: 34 12 in memory reads
// as 0x1234.
WORD GetWord(const std::uint8_t* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD GetDword(const std::uint8_t* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

void PutDword(std::uint8_t* p, DWORD v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// One record request on an open set.
class RecordRequest {
  public:
    // The block starts with a two-byte key number and the record follows at once, so record_
    // points into the caller's memory. RecordOperation has checked the block's length before this;
    // nothing here checks it again.
    RecordRequest(Connection& conn, OpenSet& open, std::uint8_t* block)
        : conn_(conn), open_(open), set_(*open.set), block_(block), record_(block + 2) {}

    WORD Run(WORD operation) {
        switch (operation) {
            case KV_GETFIRST:
                return Edge(Seek::First);
            case KV_GETLAST:
                return Edge(Seek::Last);
            case KV_GETNEXT:
                return Step(Seek::Next);
            case KV_GETPREV:
                return Step(Seek::Previous);
            case KV_GETEQUAL:
                return Find(true);
            case KV_GETGE:
                return Find(false);
            case KV_INSERT:
                return Insert();
            case KV_UPDATE:
                return Update();
            case KV_DELETE:
                return Delete();
            case KV_GETDIRECT:
                return Direct();
            default:
                return KV_BADOPERATION;
        }
    }

  private:
    int BlockKey() const { return GetWord(block_); }
    bool ValidKey(int key) const { return key < set_.keyCount; }

    // Turns an outcome into the caller's status and, for engine failures, keeps the error text.
    // Inside a transaction Conflict gives KV_RETRY and Lost gives KV_DBERROR, and RecordOperation
    // repeats that status to later record requests; outside one, both are KV_DBERROR. A plain
    // Error does not doom the transaction.
    WORD Failure(Outcome outcome) {
        switch (outcome) {
            case Outcome::Ok:
                return KV_OK;
            case Outcome::NotFound:
                return KV_NOTFOUND;
            case Outcome::Duplicate:
                return KV_DUPLICATE;
            case Outcome::OutOfRange:
                return KV_IDSEXHAUSTED;
            case Outcome::ReadOnly:
                conn_.lastError = conn_.engine->LastError();
                return KV_READONLY;
            case Outcome::Conflict:
            case Outcome::Lost:
            case Outcome::Error:
                break;
        }
        conn_.lastError = conn_.engine->LastError();
        // The engine's transaction is gone: the requests after this one
        // must not pretend to belong to it.
        if (conn_.txn.depth > 0 && outcome != Outcome::Error) {
            conn_.txn.doomed = outcome == Outcome::Conflict ? KV_RETRY : KV_DBERROR;
            return conn_.txn.doomed;
        }
        return KV_DBERROR;
    }

    // A record read from the store: its ID is its row id.
    void PatchId(std::uint8_t* record, std::int64_t rid) const {
        if (set_.hasId) {
            PutDword(record, static_cast<DWORD>(rid));
        }
    }

    // The key value is stored with the row id, because a later Step needs both to find its place,
    // even when the row itself has been deleted.
    void MakeCurrent(int key, std::int64_t rid, const std::uint8_t* record) {
        open_.currency = Currency::OnRecord;
        open_.key = key;
        open_.rid = rid;
        EncodeKey(set_.keys[key], record, open_.keyValue);
    }

    // The same, with the record's key value already encoded.
    void MakeCurrent(int key, std::int64_t rid, const KeyValue& value) {
        open_.currency = Currency::OnRecord;
        open_.key = key;
        open_.rid = rid;
        open_.keyValue = value;
    }

    // Reads into a scratch record and copies it into the block only when
    // the read succeeds.
    Outcome ReadInto(int key, Seek seek, const SeekFrom& from) {
        std::uint8_t found[kMaxRecord];
        std::int64_t rid = 0;
        Outcome outcome = conn_.engine->Read(set_, key, seek, from, &rid, found);
        if (outcome != Outcome::Ok) {
            return outcome;
        }
        PatchId(found, rid);
        std::memcpy(record_, found, set_.recordLength);
        MakeCurrent(key, rid, found);
        return Outcome::Ok;
    }

    WORD Edge(Seek seek) {
        int key = BlockKey();
        if (!ValidKey(key)) {
            return KV_BADKEY;
        }
        Outcome outcome = ReadInto(key, seek, {});
        if (outcome == Outcome::NotFound) {
            open_.currency = Currency::None;
            return KV_EOF;
        }
        return Failure(outcome);
    }

    // Moves in the current key's order; the key number in the block is not looked at. At the end
    // the handle keeps its place, so after KV_EOF from get next a get previous still continues
    // from the same record.
    WORD Step(Seek seek) {
        if (open_.currency == Currency::None) {
            return KV_NOCURRENT;
        }
        SeekFrom from{&open_.keyValue, open_.rid};
        Outcome outcome = ReadInto(open_.key, seek, from);
        return outcome == Outcome::NotFound ? KV_EOF : Failure(outcome);
    }

    // Get equal and get greater or equal: the value comes from the key
    // fields of the block's record. Get equal looks for that exact value,
    // so that a list re-positioned on a title it shows lands on that title
    // and not on another that differs only in case; get greater or equal
    // lands on the first of the texts that differ only in case.
    WORD Find(bool equal) {
        int key = BlockKey();
        if (!ValidKey(key)) {
            return KV_BADKEY;
        }
        const KeyDef& def = set_.keys[key];
        KeyValue probe;
        if (equal) {
            EncodeKey(def, record_, probe);
        } else {
            EncodeProbe(def, record_, probe);
        }
        SeekFrom from{&probe, 0};
        if (def.isRowId) {
            from = {nullptr, GetDword(record_)};
        }
        // Not read through ReadInto, because get equal may still reject the row, and then neither
        // the block nor the handle may take it over.
        std::uint8_t found[kMaxRecord];
        std::int64_t rid = 0;
        Outcome outcome = conn_.engine->Read(set_, key, Seek::AtOrAfter, from, &rid, found);
        if (outcome != Outcome::Ok && outcome != Outcome::NotFound) {
            return Failure(outcome);
        }
        KeyValue value;
        if (outcome == Outcome::Ok) {
            PatchId(found, rid);
            EncodeKey(def, found, value);
            // The read gives the first row at or after the value, which need not be a match: with
            // IDs 5 and 9 stored, a get equal of 7 on a row-id key finds 9 and is turned into not
            // found.
            if (equal && !(def.isRowId ? rid == from.rid : value.StartsWith(probe))) {
                outcome = Outcome::NotFound;
            }
        }
        if (outcome == Outcome::NotFound) {
            // Unlike a step past the end, a search that finds nothing leaves no place to continue
            // from; get next then answers KV_NOCURRENT.
            open_.currency = Currency::None;
            return equal ? KV_NOTFOUND : KV_EOF;
        }
        std::memcpy(record_, found, set_.recordLength);
        MakeCurrent(key, rid, value);
        return KV_OK;
    }

    // Fills the array by key number, so that keys[k] belongs to set_.keys[k]; the entry of a
    // row-id key stays as constructed.
    void EncodeAll(const std::uint8_t* record, KeyValue* keys) const {
        for (int k = 0; k < set_.keyCount; ++k) {
            if (!set_.keys[k].isRowId) {
                EncodeKey(set_.keys[k], record, keys[k]);
            }
        }
    }

    WORD Insert() {
        int key = BlockKey();
        if (!ValidKey(key)) {
            return KV_BADKEY;
        }
        std::int64_t wanted = set_.hasId ? GetDword(record_) : 0;
        KeyValue keys[kMaxKeys];
        EncodeAll(record_, keys);
        std::int64_t rid = 0;
        Outcome outcome = conn_.engine->Insert(set_, wanted, record_, keys, &rid);
        if (outcome != Outcome::Ok) {
            return Failure(outcome);
        }
        // The new identifier goes into the caller's block; the stored copy
        // carries it through its row id.
        PatchId(record_, rid);
        // The block's key number becomes the current key, so get next goes on from the new record
        // in that order.
        MakeCurrent(key, rid, record_);
        return KV_OK;
    }

    WORD Update() {
        if (open_.currency != Currency::OnRecord) {
            return KV_NOCURRENT;
        }
        // An update cannot move a record to another ID: with record 7 current, a block carrying 8
        // is refused before the engine is asked.
        if (set_.hasId && GetDword(record_) != static_cast<DWORD>(open_.rid)) {
            return KV_IDCHANGED;
        }
        KeyValue keys[kMaxKeys];
        EncodeAll(record_, keys);
        Outcome outcome = conn_.engine->Update(set_, open_.rid, record_, keys);
        // The row was there when it became current, so finding none now means it has gone since.
        if (outcome == Outcome::NotFound) {
            return KV_CONFLICT;
        }
        if (outcome != Outcome::Ok) {
            return Failure(outcome);
        }
        // The changed record may sort elsewhere; the next step must go on from its new place, not
        // its old one.
        EncodeKey(set_.keys[open_.key], record_, open_.keyValue);
        return KV_OK;
    }

    WORD Delete() {
        if (open_.currency != Currency::OnRecord) {
            return KV_NOCURRENT;
        }
        Outcome outcome = conn_.engine->Delete(set_, open_.rid);
        if (outcome == Outcome::NotFound) {
            return KV_CONFLICT;
        }
        if (outcome != Outcome::Ok) {
            return Failure(outcome);
        }
        // Key, row id and key value stay, as Step starts from them; a second Delete, an Update and
        // KV_GETPOS now answer KV_NOCURRENT.
        open_.currency = Currency::AfterDelete;
        return KV_OK;
    }

    WORD Direct() {
        int key = BlockKey();
        if (!ValidKey(key)) {
            return KV_BADKEY;
        }
        // The position stands two bytes into the record area, where the record read will overwrite
        // it, so it is taken out first.
        DWORD position = GetDword(block_ + 4);
        if (position == 0) {
            return KV_BADPOSITION;
        }
        std::uint8_t found[kMaxRecord];
        Outcome outcome = conn_.engine->ReadRow(set_, position, found);
        if (outcome == Outcome::NotFound) {
            return KV_BADPOSITION;
        }
        if (outcome != Outcome::Ok) {
            return Failure(outcome);
        }
        PatchId(found, position);
        std::memcpy(record_, found, set_.recordLength);
        MakeCurrent(key, position, found);
        return KV_OK;
    }

    // Size of the scratch records on the stack. No set's recordLength may exceed it, or the copies
    // to the block would read past their end.
    static constexpr int kMaxRecord = 600;

    Connection& conn_;
    OpenSet& open_;
    const SetDef& set_;
    std::uint8_t* block_;
    std::uint8_t* record_;
};

// The two locks are taken one after the other, never together: the handle is reserved under the
// registry's, then the set is filled in under the connection's, which a running request may hold
// for long. The caller's handle is cleared before the other checks, so that a failed open leaves
// 0.
WORD OpenSetRequest(Registry& reg, HANDLE comm, WORD setNumber, HANDLE* setHandle, LPVOID data,
                    WORD length) {
    if (!setHandle) {
        return KV_BADLENGTH;
    }
    *setHandle = 0;
    const SetDef* set = FindSet(setNumber);
    if (!set) {
        return KV_BADOPERATION;
    }
    if (!data || length != 2) {
        return KV_BADLENGTH;
    }
    std::shared_ptr<Connection> conn;
    HANDLE handle = 0;
    {
        std::lock_guard lock(reg.mutex);
        auto it = reg.connections.find(comm);
        if (it == reg.connections.end()) {
            return KV_NOCONNECTION;
        }
        conn = it->second;
        handle = Registry::NextHandle(reg.lastSet, reg.setOwners);
        if (handle == 0) {
            return KV_TOOMANY;
        }
        reg.setOwners[handle] = comm;
    }
    std::lock_guard lock(conn->mutex);
    conn->sets[handle].set = set;
    *setHandle = handle;
    return KV_OK;
}

// Removes the set from the connection first and frees the handle number last; in the other order
// the number could be handed out again while the old entry still stood under it.
WORD CloseSetRequest(Registry& reg, HANDLE comm, WORD setNumber, HANDLE* setHandle) {
    if (!FindSet(setNumber)) {
        return KV_BADOPERATION;
    }
    if (!setHandle) {
        return KV_NOTOPEN;
    }
    std::shared_ptr<Connection> conn = reg.Find(comm);
    if (!conn) {
        return KV_NOTOPEN;
    }
    {
        std::lock_guard lock(conn->mutex);
        auto it = conn->sets.find(*setHandle);
        if (it == conn->sets.end() || it->second.set->number != setNumber) {
            return KV_NOTOPEN;
        }
        conn->sets.erase(it);
    }
    std::lock_guard lock(reg.mutex);
    reg.setOwners.erase(*setHandle);
    *setHandle = 0;
    return KV_OK;
}

// Decides what a read-only transaction refuses and which failures spoil a bulk group; an operation
// that changes records has to be listed here.
bool IsWrite(WORD operation) {
    return operation == KV_INSERT || operation == KV_UPDATE || operation == KV_DELETE;
}

WORD RecordOperation(Connection& conn, WORD operation, HANDLE* setHandle, LPVOID data, WORD length,
                     DWORD* positionOut) {
    if (!setHandle) {
        return KV_NOTOPEN;
    }
    auto it = conn.sets.find(*setHandle);
    if (it == conn.sets.end()) {
        return KV_NOTOPEN;
    }
    OpenSet& open = it->second;
    auto* bytes = static_cast<std::uint8_t*>(data);
    // Answered from the handle alone, before the doomed check, so it works even in a transaction
    // that has ended early.
    if (operation == KV_GETPOS) {
        if (!bytes || length != 4) {
            return KV_BADLENGTH;
        }
        if (open.currency != Currency::OnRecord) {
            return KV_NOCURRENT;
        }
        PutDword(bytes, static_cast<DWORD>(open.rid));
        if (positionOut) {
            *positionOut = static_cast<DWORD>(open.rid);
        }
        return KV_OK;
    }
    if (!bytes || length != open.set->blockLength) {
        return KV_BADLENGTH;
    }
    Transaction& txn = conn.txn;
    if (txn.doomed != 0) {
        return txn.doomed;
    }
    if (txn.depth > 0 && !txn.write && IsWrite(operation)) {
        return KV_READONLY;
    }
    WORD status = RecordRequest(conn, open, bytes).Run(operation);
    // A failed write, even a KV_DUPLICATE, spoils the group; a read does so only on KV_DBERROR, so
    // KV_EOF at the end of a list does not count.
    if (txn.bulk && status != KV_OK && (IsWrite(operation) || status == KV_DBERROR)) {
        txn.bulkSpoiled = true;
    }
    // Taken from the handle after the request, whatever its status: a get next that met the end
    // still reports the record it stands on, while a successful delete reports 0.
    if (positionOut) {
        bool on = open.currency == Currency::OnRecord && open.rid <= kMaxRowId;
        *positionOut = on ? static_cast<DWORD>(open.rid) : 0;
    }
    return status;
}

// Record operations have 7 in the high byte. Otherwise the high byte is the set number and the low
// byte says open or close: 0x0C01 splits into 0x0C and 0x01.
WORD Dispatch(Registry& reg, HANDLE comm, WORD operation, HANDLE* setHandle, DWORD* positionOut,
              LPVOID data, WORD length) {
    WORD high = operation >> 8;
    WORD low = operation & 0xFF;
    if (high == 7) {
        return reg.OnConnection(comm, KV_NOTOPEN, [&](Connection& conn) {
            return RecordOperation(conn, operation, setHandle, data, length, positionOut);
        });
    }
    if (low == KV_OPEN) {
        return OpenSetRequest(reg, comm, high, setHandle, data, length);
    }
    if (low == KV_CLOSE) {
        return CloseSetRequest(reg, comm, high, setHandle);
    }
    return KV_BADOPERATION;
}

}  // namespace
}  // namespace kv

namespace {
std::atomic<KVTRACEPROC> traceProc{nullptr};
}

void KVSETTRACE(KVTRACEPROC proc) {
    traceProc = proc;
}

WORD QRTSOFTWAREINVENTORY(WORD reserved, HANDLE commHandle, WORD* statusOut, WORD operation,
                          HANDLE* setHandle, DWORD* positionOut, LPVOID data, WORD dataLength) {
    (void)reserved;
    // Kept now because a close sets the caller's handle to 0 and the trace should still show which
    // one was closed.
    HANDLE traced = setHandle ? *setHandle : 0;
    if (positionOut) {
        *positionOut = 0;
    }
    WORD status = kv::Dispatch(kv::Registry::Get(), commHandle, operation, setHandle, positionOut,
                               data, dataLength);
    if (statusOut) {
        *statusOut = status;
    }
    // Loaded once, so that the pointer tested is the pointer called. The locks taken by Dispatch
    // are free again by now.
    if (KVTRACEPROC trace = traceProc.load()) {
        // An open is traced with its new handle, or 0 if it failed. The high byte is tested too,
        // as the low byte of a record operation may equal KV_OPEN.
        bool open = (operation >> 8) != 7 && (operation & 0xFF) == KV_OPEN;
        trace(commHandle, operation, open && setHandle ? *setHandle : traced, status);
    }
    return status;
}
