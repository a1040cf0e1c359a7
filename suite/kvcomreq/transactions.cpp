// KVBEGINTRANS, KVCOMMITTRANS, KVROLLBACKTRANS and the bulk group built on
// them: levels of one engine transaction per connection.
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/registry.h"

namespace kv {
namespace {

// Copies the engine's message into lastError on failure only; after Ok the earlier text stays.
// Outcomes without a case of their own become KV_DBERROR.
WORD Answer(Connection& conn, Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return KV_OK;
        case Outcome::Conflict:
            conn.lastError = conn.engine->LastError();
            return KV_RETRY;
        case Outcome::ReadOnly:
            conn.lastError = conn.engine->LastError();
            return KV_READONLY;
        default:
            conn.lastError = conn.engine->LastError();
            return KV_DBERROR;
    }
}

// Runs `step` on the connection of commHandle under the connection's lock.
template <typename STEP>
WORD OnConnection(HANDLE commHandle, STEP step) {
    return Registry::Get().OnConnection(commHandle, KV_NOCONNECTION, step);
}

WORD Begin(Connection& conn, bool write, WORD* level) {
    Transaction& txn = conn.txn;
    if (level) {
        *level = static_cast<WORD>(txn.depth + 1);
    }
    if (txn.depth > 0) {
        // A doomed transaction takes no new levels; the caller gets the status that doomed it.
        if (txn.doomed != 0) {
            return txn.doomed;
        }
        if (write && !txn.write) {
            return KV_READONLY;  // a read transaction cannot become a write one
        }
        // Nested levels are only counted: the engine sees one begin, and the outermost level's
        // mode holds for all of them.
        ++txn.depth;
        return KV_OK;
    }
    WORD status = Answer(conn, conn.engine->Begin(write));
    if (status == KV_OK) {
        // State changes only once the engine has begun, so after a failed begin depth is still 0
        // and there is no level to leave.
        txn = {};
        txn.depth = 1;
        txn.write = write;
    }
    return status;
}

// Leaves the innermost level; the outermost commits (commit) or rolls
// back. Answers the transaction's fate.
WORD Leave(Connection& conn, bool commit) {
    Transaction& txn = conn.txn;
    if (txn.depth == 0) {
        return KV_BADOPERATION;
    }
    WORD doomed = txn.doomed;
    // An inner rollback undoes the whole engine transaction at once and dooms the levels around
    // it. From depth 3, a rollback answers KV_OK and leaves depth 2; the two commits that follow
    // both answer KV_ROLLEDBACK, and the engine is not called again.
    if (--txn.depth > 0) {
        if (!commit && doomed == 0) {
            conn.engine->Rollback();
            txn.doomed = KV_ROLLEDBACK;
        }
        return commit ? doomed : KV_OK;
    }
    // Cleared before the engine commits, so the connection is back at depth 0 even when that
    // commit fails. The doomed status was saved above for this reason.
    txn = {};
    if (doomed != 0) {
        return commit ? doomed : KV_OK;
    }
    if (!commit) {
        conn.engine->Rollback();
        return KV_OK;
    }
    return Answer(conn, conn.engine->Commit());
}

}  // namespace
}  // namespace kv

WORD KVBEGINTRANS(HANDLE commHandle, WORD mode, WORD* level) {
    // Stays 0 when the mode is refused; otherwise Begin stores the new depth, 1 for the outermost
    // level.
    if (level) {
        *level = 0;
    }
    if (mode != KV_TRANS_READ && mode != KV_TRANS_WRITE) {
        return KV_BADOPERATION;
    }
    return kv::OnConnection(commHandle, [&](kv::Connection& conn) {
        return kv::Begin(conn, mode == KV_TRANS_WRITE, level);
    });
}

WORD KVCOMMITTRANS(HANDLE commHandle) {
    return kv::OnConnection(commHandle, [](kv::Connection& conn) {
        // The outermost level of a bulk group can be left only through KVENDBULK. Levels begun
        // inside the group, at depth 2 or more, commit as usual.
        return conn.txn.bulk && conn.txn.depth == 1 ? KV_BADOPERATION : kv::Leave(conn, true);
    });
}

WORD KVROLLBACKTRANS(HANDLE commHandle) {
    return kv::OnConnection(commHandle, [](kv::Connection& conn) {
        return conn.txn.bulk && conn.txn.depth == 1 ? KV_BADOPERATION : kv::Leave(conn, false);
    });
}

WORD KVBEGINBULK(HANDLE commHandle) {
    return kv::OnConnection(commHandle, [](kv::Connection& conn) {
        // A bulk group has to be the outermost level, so it is refused inside any transaction.
        if (conn.txn.depth > 0) {
            return KV_BADOPERATION;
        }
        WORD status = kv::Begin(conn, true, nullptr);
        // A bulk group that cannot start yet answers as the store did
        // before transactions could be retried.
        if (status == KV_RETRY) {
            return KV_DBERROR;
        }
        conn.txn.bulk = status == KV_OK;
        return status;
    });
}

WORD KVENDBULK(HANDLE commHandle) {
    return kv::OnConnection(commHandle, [](kv::Connection& conn) {
        kv::Transaction& txn = conn.txn;
        if (!txn.bulk || txn.depth != 1) {
            return KV_BADOPERATION;
        }
        // Read before Leave, which resets the whole transaction state at depth 1. Levels begun
        // inside the group must be left first, or the depth check above refuses the call.
        bool spoiled = txn.bulkSpoiled || txn.doomed != 0;
        txn.bulk = false;
        WORD status = kv::Leave(conn, !spoiled);
        if (spoiled) {
            conn.lastError = "a request of the bulk group failed; the whole group was rolled back";
            return KV_DBERROR;
        }
        // A conflict at commit, KV_RETRY from Leave, is also reported as KV_DBERROR, as it is when
        // the group begins.
        return status == KV_OK ? KV_OK : KV_DBERROR;
    });
}
