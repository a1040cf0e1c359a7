// The process-wide table of open connections and open record sets behind
// the communication and set handles.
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

struct Connection {
    std::unique_ptr<Engine> engine;
    std::string lastError;
    bool bulk = false;         // between KVBEGINBULK and KVENDBULK
    bool bulkSpoiled = false;  // a request of the bulk group failed
};

// Where a set handle stands. AfterDelete keeps the place of a deleted
// record so that get next and get previous continue from it.
enum class Currency : std::uint8_t { None, OnRecord, AfterDelete };

struct OpenSet {
    HANDLE comm = 0;
    const SetDef* set = nullptr;
    Currency currency = Currency::None;
    int key = 0;           // current key
    std::int64_t rid = 0;  // current record
    KeyValue keyValue;     // its encoded value under the current key
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<HANDLE, Connection> connections;
    std::unordered_map<HANDLE, OpenSet> sets;
    HANDLE lastComm = 0;
    HANDLE lastSet = 0;

    static Registry& Get();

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
