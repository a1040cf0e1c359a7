// The data blocks EXPORT stores, one function each. Every one runs inside
// the open group's store transaction and answers an EXPORT status; what it
// changes in the scan goes into `effect`, applied once the block is stored.
#pragma once

#include <cstring>
#include <vector>

#include "inventory/store/cursor.h"
#include "suite/export/kvd.h"
#include "suite/export/session.h"
#include "suite/export/transaction.h"

namespace exportdb {

inline KVD_HEAD HeadOf(const BYTE* block) {
    KVD_HEAD head;
    std::memcpy(&head, block, sizeof head);
    return head;
}

// Stores one block in the open transaction (export.cpp); its effect on the
// scan is applied, with its undo kept in the group, when it is stored.
WORD RunBlock(Session& session, const BYTE* block);
// Whether the block can be stored for the session's workstation, as far as
// that is known before it runs: 0, or the status it would end with.
WORD CheckBlock(Session& session, const BYTE* block);

WORD StoreName(Session& session, const char* name, std::size_t length);
WORD StoreScanStart(Session& session, const KVD_SCANSTART& block, BlockEffect& effect);
// File found blocks are stored in batches (file_found.cpp): checked one by
// one as they come (a bad one is refused at once), then run together, their
// files looked up in one pass. Each block's effect is applied, and its undo
// kept in the group, as it is stored.
bool IsFileFoundBlock(const BYTE* block);
WORD CheckFileFound(const BYTE* block, PATH_RECORD& path, FILE_RECORD& file);
WORD StoreFileBatch(Session& session, const std::vector<const BYTE*>& blocks);
WORD StoreScanDone(Session& session, const KVD_SCANDONE& block, BlockEffect& effect);

// The workstation's scan record (scan_claim.cpp). ClaimScan takes it for
// the scan that begins, unless the scan is older than the stored one or
// than the one another import holds, or dated in the future (the refusal
// goes into the session's note). CheckHold answers EXPORT_OLDERSCAN once
// another import has taken it. RecordProgress writes the files stored so
// far, FinishScan marks the scan complete.
WORD ClaimScan(Session& session, DWORD stamp, BlockEffect& effect);
// Whether a stamp lies more than a day after this machine's clock.
bool IsFutureStamp(DWORD stamp);
WORD CheckHold(Session& session);
WORD RecordProgress(const Session& session);
WORD FinishScan(const Session& session);

// The key of an instance in Scan::instances.
inline std::uint64_t InstanceKey(DWORD pathId, DWORD fileId) {
    return static_cast<std::uint64_t>(pathId) << 32 | fileId;
}

// Links a file new to the store to the products whose rules of its name and
// extension it matches.
WORD LinkByRules(Session& session, const FILE_RECORD& file);

}  // namespace exportdb
