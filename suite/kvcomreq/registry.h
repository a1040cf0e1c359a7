// The process-wide table of open connections and the record sets open on
// them, behind the communication and set handles.
//
// The table's lock is held only to look a handle up or to hand one out,
// never while a database works. Each connection has a lock of its own,
// held for the whole of a request on it, so a request that waits for the
// database holds up only the requests of its own connection.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/win16types.h"
#include "suite/kvcomreq/engine.h"
#include "suite/kvcomreq/key_codec.h"

namespace kv {

// Where a set handle stands. AfterDelete keeps the place of a deleted
// record so that get next and get previous continue from it.
enum class Currency : std::uint8_t { None, OnRecord, AfterDelete };

struct OpenSet {
    const SetDef* set = nullptr;
    Currency currency = Currency::None;
    int key = 0;           // current key
    std::int64_t rid = 0;  // current record
    KeyValue keyValue;     // its encoded value under the current key
};

// The transaction open on a connection (KVBEGINTRANS, KVBEGINBULK).
struct Transaction {
    int depth = 0;  // levels open; 0 without a transaction
    bool write = false;
    bool bulk = false;         // opened by KVBEGINBULK
    bool bulkSpoiled = false;  // a write of the bulk group failed
    // Non-zero once the engine's transaction has ended early (a conflict,
    // a rollback at an inner level, a lost connection): every request
    // answers it until the last level is left.
    WORD doomed = 0;
};

struct Connection {
    std::mutex mutex;                // held while a request runs on this connection
    std::unique_ptr<Engine> engine;  // null once the connection is closed
    std::string lastError;
    Transaction txn;
    std::unordered_map<HANDLE, OpenSet> sets;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<Connection>> connections;
    std::unordered_map<HANDLE, HANDLE> setOwners;  // set handle -> communication handle
    HANDLE lastComm = 0;
    HANDLE lastSet = 0;

    static Registry& Get();

    // The connection of a communication handle, or null.
    std::shared_ptr<Connection> Find(HANDLE comm) {
        std::lock_guard lock(mutex);
        auto it = connections.find(comm);
        return it == connections.end() ? nullptr : it->second;
    }

    // Runs step(connection) on the connection of `comm` under the
    // connection's lock; `missing` when there is none or it was closed by
    // another thread meanwhile.
    template <typename STEP>
    WORD OnConnection(HANDLE comm, WORD missing, STEP step) {
        std::shared_ptr<Connection> conn = Find(comm);
        if (!conn) {
            return missing;
        }
        std::lock_guard lock(conn->mutex);
        if (!conn->engine) {
            return missing;
        }
        return step(*conn);
    }

    // A fresh non-zero handle not in use; handles are handed out in turn so
    // that a closed one does not come back at once. 0 when all are taken.
    template <typename Map>
    static HANDLE NextHandle(HANDLE& last, const Map& inUse) {
        for (int tries = 0; tries < 0xFFFF; ++tries) {
            last = static_cast<HANDLE>(last == 0xFFFF ? 1 : last + 1);
            if (!inUse.count(last)) {
                return last;
            }
        }
        return 0;
    }
};

}  // namespace kv
