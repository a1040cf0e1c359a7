// One block, one store transaction: all of it is stored or none, and a
// block that collided with another program's work is stored again.
#pragma once

#include "suite/export/session.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace exportdb {

inline WORD StoreFailed(WORD status) {
    return static_cast<WORD>(EXPORT_STOREFAILED + status);
}

// Runs `work` (which answers an EXPORT status) in a write transaction on
// `comm`, with the inventory operations pointed at it. A block stored (0)
// or a scan completed (1) is committed; any other status rolls the whole
// block back, so a failure half-way never leaves half a block. A collision
// runs the work again from its start, so it must keep its effects on the
// session until it has succeeded.
template <typename WORK>
WORD InTransaction(HANDLE comm, WORK work) {
    UseConnection(comm);
    for (int attempt = 1;; ++attempt) {
        WORD status = KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr);
        if (status != KV_OK) {
            status = StoreFailed(status);
        } else {
            status = work();
            if (status == EXPORT_OK || status == EXPORT_SCANDONE) {
                if (WORD committed = KVCOMMITTRANS(comm); committed != KV_OK) {
                    status = StoreFailed(committed);
                }
            } else {
                KVROLLBACKTRANS(comm);
            }
        }
        if (status != StoreFailed(KV_RETRY) || attempt >= kv_detail::kTransactionTries) {
            return status;
        }
        kv_detail::PauseBeforeRetry(attempt);
    }
}

}  // namespace exportdb
