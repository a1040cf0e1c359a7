// KVSEEKAHEAD: a walk tells the store the values it will look up next.
#include <cstdint>
#include <vector>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

// The caller passes whole records, not bare key values. The length must match exactly because the
// loop steps through the array by it. Null records are accepted when count is 0, and the engine
// then gets an empty list.
WORD KVSEEKAHEAD(HANDLE commHandle, HANDLE setHandle, WORD keyNumber, LPCVOID records, WORD count,
                 WORD recordLength) {
    return kv::Registry::Get().OnConnection(commHandle, KV_NOCONNECTION, [&](kv::Connection& conn) {
        auto open = conn.sets.find(setHandle);
        if (open == conn.sets.end()) {
            return KV_NOTOPEN;
        }
        const kv::SetDef& set = *open->second.set;
        if (keyNumber >= set.keyCount) {
            return KV_BADKEY;
        }
        if ((count > 0 && !records) || recordLength != set.recordLength) {
            return KV_BADLENGTH;
        }
        // A doomed transaction answers its stored status before anything is encoded or handed to
        // the engine.
        if (conn.txn.doomed != 0) {
            return conn.txn.doomed;
        }
        // Encoded as get equal encodes the value it looks up.
        std::vector<kv::KeyValue> values(count);
        const auto* record = static_cast<const std::uint8_t*>(records);
        // EncodeKey picks the fields of the chosen key out of each record, so the values keep the
        // caller's order.
        for (WORD i = 0; i < count; ++i, record += recordLength) {
            kv::EncodeKey(set.keys[keyNumber], record, values[i]);
        }
        conn.engine->SeekAhead(set, keyNumber, values.data(), values.size());
        return KV_OK;
    });
}
