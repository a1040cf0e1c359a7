// One block, one store transaction.
#pragma once

#include "suite/export/session.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {

inline WORD StoreFailed(WORD status) {
    return static_cast<WORD>(EXPORT_STOREFAILED + status);
}

template <typename WORK>
WORD InTransaction(HANDLE comm, WORK work) {
    UseConnection(comm);
    WORD begun = KVBEGINBULK(comm);
    if (begun != KV_OK) {
        return StoreFailed(begun);
    }
    WORD status = work();
    // A failed write inside the group makes KVENDBULK roll it back whole.
    WORD ended = KVENDBULK(comm);
    if (status == EXPORT_OK && ended != KV_OK) {
        return StoreFailed(ended);
    }
    return status;
}

}  // namespace exportdb
