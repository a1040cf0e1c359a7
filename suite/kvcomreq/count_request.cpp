// KVRECORDCOUNT: the number of records of a set, read from the counts the
// store keeps instead of by walking the set.
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

namespace kv {
namespace {

// The status of a count that failed. A transaction the engine gave up
// answers its fate to every request until it is left, as record requests do.
WORD CountFailure(Connection& conn, Outcome outcome) {
    conn.lastError = conn.engine->LastError();
    Transaction& txn = conn.txn;
    if (txn.depth > 0 && (outcome == Outcome::Conflict || outcome == Outcome::Lost)) {
        txn.doomed = outcome == Outcome::Conflict ? KV_RETRY : KV_DBERROR;
        return txn.doomed;
    }
    if (txn.bulk) {
        txn.bulkSpoiled = true;
    }
    return KV_DBERROR;
}

}  // namespace
}  // namespace kv

WORD KVRECORDCOUNT(HANDLE commHandle, WORD setNumber, DWORD* count) {
    const kv::SetDef* set = kv::FindSet(setNumber);
    if (!set) {
        return KV_BADOPERATION;
    }
    if (!count) {
        return KV_BADLENGTH;
    }
    return kv::Registry::Get().OnConnection(commHandle, KV_NOCONNECTION, [&](kv::Connection& conn) {
        if (conn.txn.doomed != 0) {
            return conn.txn.doomed;
        }
        std::uint64_t records = 0;
        kv::Outcome outcome = conn.engine->CountRecords(*set, &records);
        if (outcome != kv::Outcome::Ok) {
            return kv::CountFailure(conn, outcome);
        }
        *count = static_cast<DWORD>(records);
        return KV_OK;
    });
}
