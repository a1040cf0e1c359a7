// Opening and closing connections by connection text.
#include <algorithm>
#include <cstring>
#include <string>

#include "suite/kvcomreq/connection_text.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

namespace kv {

// The one registry is made on first use, and the language guarantees that threads arriving
// together get the same one.
Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

namespace {

// Cuts text that does not fit and always terminates it: with outLength 5, "database" becomes
// "data". A null buffer or a length of 0 is left alone, so callers may ask for no error text.
void CopyText(const std::string& text, LPSTR out, WORD outLength) {
    if (!out || outLength == 0) {
        return;
    }
    std::size_t n = std::min<std::size_t>(text.size(), outLength - 1u);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace
}  // namespace kv

using kv::Registry;

// Flags of 0 leave KV_CONNECT_EXISTING unset. A failed connect has no handle to ask KVLASTERROR
// about, so errorText is the one place its message goes.
WORD KVCONNECT(LPCSTR connectionText, HANDLE* commHandle, LPSTR errorText, WORD errorTextLength) {
    return KVCONNECTEX(connectionText, 0, commHandle, errorText, errorTextLength);
}

WORD KVCONNECTEX(LPCSTR connectionText, WORD flags, HANDLE* commHandle, LPSTR errorText,
                 WORD errorTextLength) {
    if (commHandle) {
        *commHandle = 0;
    }
    // Clears the caller's buffer first, so that after success it holds an empty string and not an
    // old message.
    kv::CopyText("", errorText, errorTextLength);
    std::string error;
    kv::ConnectionTarget target;
    if (!commHandle || !connectionText) {
        kv::CopyText("no connection text or handle given", errorText, errorTextLength);
        return KV_BADCONNTEXT;
    }
    // The second test runs only for a PostgreSQL target, and both come before any attempt to
    // connect. Either failure leaves its message in error.
    if (!kv::ParseConnectionText(connectionText, target, error) ||
        (target.backend == kv::Backend::Postgres && !kv::CheckPostgresText(target.target, error))) {
        kv::CopyText(error, errorText, errorTextLength);
        return KV_BADCONNTEXT;
    }
    // Connecting can take a while; the table is locked only to enter it.
    std::unique_ptr<kv::Engine> engine;
    if (target.backend == kv::Backend::Sqlite) {
        engine = kv::OpenSqliteEngine(target.target, (flags & KV_CONNECT_EXISTING) == 0, error);
    } else {
        engine = kv::OpenPostgresEngine(target.target, error);
        if (!engine) {
            error = "cannot connect to PostgreSQL: " + error;
        }
    }
    if (!engine) {
        kv::CopyText(error, errorText, errorTextLength);
        return KV_CANNOTCONNECT;
    }
    // Shared ownership lets a call that has looked up the connection keep the object alive after
    // KVDISCONNECT takes it out of the table.
    auto conn = std::make_shared<kv::Connection>();
    conn->engine = std::move(engine);
    Registry& reg = Registry::Get();
    // Choosing the handle and entering it happen under one lock, or two threads could be given the
    // same handle.
    std::lock_guard lock(reg.mutex);
    HANDLE handle = Registry::NextHandle(reg.lastComm, reg.connections);
    // Zero means no handle is left. The engine just opened is destroyed along with conn on return,
    // and the caller's handle stays 0.
    if (handle == 0) {
        kv::CopyText("too many open connections", errorText, errorTextLength);
        return KV_TOOMANY;
    }
    reg.connections[handle] = std::move(conn);
    *commHandle = handle;
    return KV_OK;
}

// Works in two steps: the handle leaves the table under the registry's lock, then the connection
// is shut down under its own. Waiting for a long request therefore does not hold up calls on other
// connections, and a second disconnect of the same handle finds nothing and returns
// KV_NOCONNECTION.
WORD KVDISCONNECT(HANDLE commHandle) {
    Registry& reg = Registry::Get();
    // Declared before the lock on conn->mutex and so destroyed after it; the mutex must still
    // exist when that lock is released.
    std::shared_ptr<kv::Connection> conn;
    {
        std::lock_guard lock(reg.mutex);
        auto it = reg.connections.find(commHandle);
        if (it == reg.connections.end()) {
            return KV_NOCONNECTION;
        }
        conn = std::move(it->second);
        reg.connections.erase(it);
        // Record sets opened on this connection lose their owner entries under the same lock, so
        // none still names the removed handle.
        std::erase_if(reg.setOwners, [&](const auto& entry) { return entry.second == commHandle; });
    }
    // A request still running on the connection in another thread ends
    // first; an open transaction is rolled back.
    std::lock_guard lock(conn->mutex);
    // A transaction marked doomed gets no Rollback call; only one that is open and not doomed
    // does.
    if (conn->txn.depth > 0 && conn->txn.doomed == 0) {
        conn->engine->Rollback();
    }
    conn->engine.reset();
    conn->sets.clear();
    return KV_OK;
}

WORD KVCHANGECOUNT(HANDLE commHandle, DWORD* count) {
    std::shared_ptr<kv::Connection> conn = Registry::Get().Find(commHandle);
    if (!conn) {
        return KV_NOCONNECTION;
    }
    if (!count) {
        return KV_BADLENGTH;
    }
    std::lock_guard lock(conn->mutex);
    // The engine counts in 64 bits and the caller gets 32, with the upper half folded in by
    // exclusive or: 0x100000002 gives 2 xor 1 = 3. The result serves to notice a change, not to
    // tell how many there were.
    std::uint64_t value = 0;
    if (conn->engine->ChangeCount(&value) != kv::Outcome::Ok) {
        // The message is kept on the connection, where KVLASTERROR fetches it later.
        conn->lastError = conn->engine->LastError();
        return KV_DBERROR;
    }
    *count = static_cast<DWORD>(value ^ (value >> 32));
    return KV_OK;
}

WORD KVLASTERROR(HANDLE commHandle, LPSTR text, WORD textLength) {
    std::shared_ptr<kv::Connection> conn = Registry::Get().Find(commHandle);
    if (!conn) {
        kv::CopyText("", text, textLength);
        return KV_NOCONNECTION;
    }
    // The connection's lock keeps another thread from replacing lastError while it is copied.
    std::lock_guard lock(conn->mutex);
    kv::CopyText(conn->lastError, text, textLength);
    return KV_OK;
}

// The texts are string literals, so the caller must not free them and may keep the pointer. A
// status not listed gives "unknown status", so the result is never null.
LPCSTR KVSTATUSTEXT(WORD status) {
    switch (status) {
        case KV_OK:
            return "success";
        case KV_BADOPERATION:
            return "unknown operation or record set";
        case KV_DBERROR:
            return "database error";
        case KV_NOTOPEN:
            return "record set not open";
        case KV_NOTFOUND:
            return "no such record";
        case KV_DUPLICATE:
            return "duplicate identifier";
        case KV_BADKEY:
            return "no such key";
        case KV_NOCURRENT:
            return "no current record";
        case KV_EOF:
            return "no further record";
        case KV_IDCHANGED:
            return "the identifier of a record cannot change";
        case KV_NOCONNECTION:
            return "no such connection";
        case KV_BADLENGTH:
            return "wrong data length";
        case KV_BADPOSITION:
            return "no record at that position";
        case KV_IDSEXHAUSTED:
            return "no identifier left";
        case KV_CONFLICT:
            return "the record was deleted by another user";
        case KV_RETRY:
            return "the transaction collided with another program's and was rolled back";
        case KV_ROLLEDBACK:
            return "the transaction was rolled back";
        case KV_READONLY:
            return "the store takes no changes";
        case KV_BADCONNTEXT:
            return "bad connection text";
        case KV_CANNOTCONNECT:
            return "cannot open the database";
        case KV_TOOMANY:
            return "too many open connections or record sets";
        default:
            return "unknown status";
    }
}
