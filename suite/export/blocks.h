// The data blocks EXPORT stores, one function each. Every one runs inside
// the block's store transaction and answers an EXPORT status; what it
// changes in the scan goes into `effect`, applied once the block is stored.
#pragma once

#include "inventory/store/cursor.h"
#include "suite/export/kvd.h"
#include "suite/export/session.h"

namespace exportdb {

WORD StoreName(const Session& session, const char* name);
WORD StoreScanStart(const Session& session, const KVD_SCANSTART& block, BlockEffect& effect);
WORD StoreFileFound(const Session& session, const KVD_FILEFOUND& block, BlockEffect& effect);
WORD StoreScanDone(const Session& session, const KVD_SCANDONE& block);

// The key of an instance in Scan::instances.
inline std::uint64_t InstanceKey(DWORD pathId, DWORD fileId) {
    return static_cast<std::uint64_t>(pathId) << 32 | fileId;
}

// Links a file new to the store to the products whose rules of its name and
// extension it matches.
WORD LinkByRules(HANDLE comm, const FILE_RECORD& file);

}  // namespace exportdb
