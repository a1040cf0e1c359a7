// QRTSOFTWAREINVENTORY: checks a request, runs it on the connection's
// engine and keeps each set handle's current record and key.
#include <atomic>
#include <cstring>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

namespace kv {
namespace {

constexpr std::int64_t kMaxRowId = 0xFFFFFFFFLL;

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
            case Outcome::Error:
                break;
        }
        conn_.lastError = conn_.engine->LastError();
        return KV_DBERROR;
    }

    // A record read from the store: its ID is its row id.
    void PatchId(std::uint8_t* record, std::int64_t rid) const {
        if (set_.hasId) {
            PutDword(record, static_cast<DWORD>(rid));
        }
    }

    void MakeCurrent(int key, std::int64_t rid, const std::uint8_t* record) {
        open_.currency = Currency::OnRecord;
        open_.key = key;
        open_.rid = rid;
        EncodeKey(set_.keys[key], record, open_.keyValue);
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
        std::uint8_t found[kMaxRecord];
        std::int64_t rid = 0;
        Outcome outcome = conn_.engine->Read(set_, key, Seek::AtOrAfter, from, &rid, found);
        if (outcome == Outcome::Error) {
            return Failure(outcome);
        }
        if (outcome == Outcome::Ok && equal) {
            PatchId(found, rid);
            KeyValue value;
            EncodeKey(def, found, value);
            bool same = def.isRowId ? rid == from.rid : value.StartsWith(probe);
            if (!same) {
                outcome = Outcome::NotFound;
            }
        }
        if (outcome == Outcome::NotFound) {
            open_.currency = Currency::None;
            return equal ? KV_NOTFOUND : KV_EOF;
        }
        PatchId(found, rid);
        std::memcpy(record_, found, set_.recordLength);
        MakeCurrent(key, rid, found);
        return KV_OK;
    }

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
        MakeCurrent(key, rid, record_);
        return KV_OK;
    }

    WORD Update() {
        if (open_.currency != Currency::OnRecord) {
            return KV_NOCURRENT;
        }
        if (set_.hasId && GetDword(record_) != static_cast<DWORD>(open_.rid)) {
            return KV_IDCHANGED;
        }
        KeyValue keys[kMaxKeys];
        EncodeAll(record_, keys);
        Outcome outcome = conn_.engine->Update(set_, open_.rid, record_, keys);
        if (outcome == Outcome::NotFound) {
            return KV_CONFLICT;
        }
        if (outcome != Outcome::Ok) {
            return Failure(outcome);
        }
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
        open_.currency = Currency::AfterDelete;
        return KV_OK;
    }

    WORD Direct() {
        int key = BlockKey();
        if (!ValidKey(key)) {
            return KV_BADKEY;
        }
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

    static constexpr int kMaxRecord = 600;

    Connection& conn_;
    OpenSet& open_;
    const SetDef& set_;
    std::uint8_t* block_;
    std::uint8_t* record_;
};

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
    if (!reg.connections.count(comm)) {
        return KV_NOCONNECTION;
    }
    HANDLE handle = Registry::NextHandle(reg.lastSet, reg.sets);
    if (handle == 0) {
        return KV_TOOMANY;
    }
    OpenSet& open = reg.sets[handle];
    open.comm = comm;
    open.set = set;
    *setHandle = handle;
    return KV_OK;
}

WORD CloseSetRequest(Registry& reg, HANDLE comm, WORD setNumber, HANDLE* setHandle) {
    if (!FindSet(setNumber)) {
        return KV_BADOPERATION;
    }
    if (!setHandle) {
        return KV_NOTOPEN;
    }
    auto it = reg.sets.find(*setHandle);
    if (it == reg.sets.end() || it->second.comm != comm || it->second.set->number != setNumber) {
        return KV_NOTOPEN;
    }
    reg.sets.erase(it);
    *setHandle = 0;
    return KV_OK;
}

WORD RecordOperation(Registry& reg, HANDLE comm, WORD operation, HANDLE* setHandle, LPVOID data,
                     WORD length, DWORD* positionOut) {
    if (!setHandle) {
        return KV_NOTOPEN;
    }
    auto it = reg.sets.find(*setHandle);
    if (it == reg.sets.end() || it->second.comm != comm) {
        return KV_NOTOPEN;
    }
    OpenSet& open = it->second;
    Connection& conn = reg.connections.at(comm);
    auto* bytes = static_cast<std::uint8_t*>(data);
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
    WORD status = RecordRequest(conn, open, bytes).Run(operation);
    bool write = operation == KV_INSERT || operation == KV_UPDATE || operation == KV_DELETE;
    if (conn.bulk && status != KV_OK && (write || status == KV_DBERROR)) {
        conn.bulkSpoiled = true;
    }
    if (positionOut) {
        bool on = open.currency == Currency::OnRecord && open.rid <= kMaxRowId;
        *positionOut = on ? static_cast<DWORD>(open.rid) : 0;
    }
    return status;
}

}  // namespace
}  // namespace kv

using kv::Registry;

namespace {
std::atomic<KVTRACEPROC> traceProc{nullptr};
}

void KVSETTRACE(KVTRACEPROC proc) {
    traceProc = proc;
}

WORD QRTSOFTWAREINVENTORY(WORD reserved, HANDLE commHandle, WORD* statusOut, WORD operation,
                          HANDLE* setHandle, DWORD* positionOut, LPVOID data, WORD dataLength) {
    (void)reserved;
    Registry& reg = Registry::Get();
    WORD status;
    HANDLE traced = setHandle ? *setHandle : 0;
    {
        std::lock_guard lock(reg.mutex);
        WORD high = operation >> 8;
        WORD low = operation & 0xFF;
        if (positionOut) {
            *positionOut = 0;
        }
        if (high == 7) {
            status = kv::RecordOperation(reg, commHandle, operation, setHandle, data, dataLength,
                                         positionOut);
        } else if (low == KV_OPEN) {
            status = kv::OpenSetRequest(reg, commHandle, high, setHandle, data, dataLength);
        } else if (low == KV_CLOSE) {
            status = kv::CloseSetRequest(reg, commHandle, high, setHandle);
        } else {
            status = KV_BADOPERATION;
        }
    }
    if (statusOut) {
        *statusOut = status;
    }
    if (KVTRACEPROC trace = traceProc.load()) {
        bool open = (operation >> 8) != 7 && (operation & 0xFF) == KV_OPEN;
        trace(commHandle, operation, open && setHandle ? *setHandle : traced, status);
    }
    return status;
}

namespace {

// Runs `step` on the connection of commHandle, under the registry's lock,
// when its bulk group is open (inBulk) or not, as asked. Without that
// connection the answer is 20, in the other state 1.
template <typename STEP>
WORD BulkStep(HANDLE commHandle, bool inBulk, STEP step) {
    Registry& reg = Registry::Get();
    std::lock_guard lock(reg.mutex);
    auto it = reg.connections.find(commHandle);
    if (it == reg.connections.end()) {
        return KV_NOCONNECTION;
    }
    kv::Connection& conn = it->second;
    if (conn.bulk != inBulk) {
        return KV_BADOPERATION;
    }
    return step(conn);
}

WORD BeginBulk(kv::Connection& conn) {
    if (conn.engine->BeginBulk() != kv::Outcome::Ok) {
        conn.lastError = conn.engine->LastError();
        return KV_DBERROR;
    }
    conn.bulk = true;
    conn.bulkSpoiled = false;
    return KV_OK;
}

WORD EndBulk(kv::Connection& conn) {
    conn.bulk = false;
    bool commit = !conn.bulkSpoiled;
    if (conn.engine->EndBulk(commit) != kv::Outcome::Ok) {
        conn.lastError = conn.engine->LastError();
        return KV_DBERROR;
    }
    if (!commit) {
        conn.lastError = "a request of the bulk group failed; the whole group was rolled back";
        return KV_DBERROR;
    }
    return KV_OK;
}

}  // namespace

WORD KVBEGINBULK(HANDLE commHandle) {
    return BulkStep(commHandle, false, BeginBulk);
}

WORD KVENDBULK(HANDLE commHandle) {
    return BulkStep(commHandle, true, EndBulk);
}
