// Every operation that makes more than one store request makes them in one
// transaction of the caller's connection: one commit at its end, nothing of
// it left by a crash or a lost connection half-way, and the whole operation
// run again when it collides with another program's (kvtransaction.h).
// Called inside a transaction of the caller's, an operation joins it.
#pragma once

#include "inventory/ops/dbfunc.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace dbfunc {

// The operation's requests as one write transaction; answers the body's
// status (what succeeded before a failure is kept, as the steps say).
template <typename BODY>
WORD ONETRANSACTION(BODY body, bool* kept = nullptr) {
    return KVRUNTRANS(USMGTCOMMHANDLE, KV_TRANS_WRITE, body, kept);
}

// The reads of a query from one snapshot of the store.
template <typename BODY>
WORD ONESNAPSHOT(BODY body) {
    return KVRUNTRANS(USMGTCOMMHANDLE, KV_TRANS_READ, body);
}

}  // namespace dbfunc
