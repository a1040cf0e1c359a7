// The data blocks EXPORT stores, one function each. Every one runs inside
// the block's store transaction and answers an EXPORT status.
#pragma once

#include "inventory/store/cursor.h"
#include "suite/export/kvd.h"
#include "suite/export/session.h"

namespace exportdb {

WORD StoreName(Session& session, const char* name);
WORD StoreScanStart(Session& session, const KVD_SCANSTART& block);
WORD StoreFileFound(Session& session, const KVD_FILEFOUND& block);
WORD StoreScanDone(Session& session, const KVD_SCANDONE& block);

// Links a file new to the store to the products whose rules of its name and
// extension it matches.
WORD LinkByRules(HANDLE comm, const FILE_RECORD& file);

}  // namespace exportdb
