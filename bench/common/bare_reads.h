// The floor of the who-has-what reports: every file link and every instance
// read once in key order, in one read transaction as the reports read.
#pragma once

#include <cstddef>

#include "inventory/store/cursor.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace bench {

// The number of records read.
inline std::size_t ReadLinksAndInstances(HANDLE comm) {
    KVBEGINTRANS(comm, KV_TRANS_READ, nullptr);
    std::size_t n = 0;
    LINK_CURSOR links(comm, 1);
    for (WORD s = links.Call(KV_GETFIRST); s == KV_OK; s = links.Call(KV_GETNEXT)) {
        ++n;
    }
    WKST_CURSOR instances(comm, 0);
    for (WORD s = instances.Call(KV_GETFIRST); s == KV_OK; s = instances.Call(KV_GETNEXT)) {
        ++n;
    }
    KVCOMMITTRANS(comm);
    return n;
}

}  // namespace bench
