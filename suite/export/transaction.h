// The store statuses EXPORT passes on.
#pragma once

#include "suite/export/export.h"

namespace exportdb {

inline WORD StoreFailed(WORD status) {
    return static_cast<WORD>(EXPORT_STOREFAILED + status);
}

}  // namespace exportdb
