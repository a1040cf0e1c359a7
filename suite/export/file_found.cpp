// A file found block: the path, the file and the workstation's instance of
// it, and, for a file the store did not hold, its links by rule.
#include "inventory/ops/dbfunc.h"
#include "suite/export/blocks.h"
#include "suite/export/file_records.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {

namespace {

constexpr unsigned short kPathKeyText = 1;
constexpr unsigned short kFileKeyIdentity = 1;
constexpr unsigned short kInstanceKey = 2;  // WKST_ID, PATH_ID, FILE_ID

// The stored record's ID into *id (0 when there is none): 0, or the status
// of a lookup that failed other than by not finding it.
template <typename CURSOR, typename RECORD>
WORD Lookup(CURSOR& cursor, const RECORD& record, DWORD* id) {
    cursor.Rec() = record;
    WORD status = cursor.Call(KV_GETEQUAL);
    *id = status == KV_OK ? cursor.Rec().ID : 0;
    return status == KV_OK || status == KV_NOTFOUND || status == KV_EOF ? KV_OK : status;
}

bool HasInstance(HANDLE comm, DWORD wkst, DWORD pathId, DWORD fileId, WORD* status) {
    WKST_CURSOR instances(comm, kInstanceKey);
    instances.Rec() = {};
    instances.Rec().WKST_ID = wkst;
    instances.Rec().PATH_ID = pathId;
    instances.Rec().FILE_ID = fileId;
    WORD found = instances.Call(KV_GETEQUAL);
    *status = found == KV_NOTFOUND || found == KV_EOF ? KV_OK : found;
    return found == KV_OK;
}

}  // namespace

WORD StoreFileFound(Session& session, const KVD_FILEFOUND& block, BlockEffect& effect) {
    PATH_RECORD path;
    FILE_RECORD file;
    if (!KVDFILERECORDS(block, path, file)) {
        return EXPORT_BADBLOCK;
    }
    if (!session.scan.claimed) {
        // A file without a scan started block: its scan begins here.
        if (WORD claimed = ClaimScan(session, 0, effect); claimed != EXPORT_OK) {
            return claimed;
        }
    }
    effect.fileFound = true;
    PATH_CURSOR paths(session.comm, kPathKeyText);
    FILE_CURSOR files(session.comm, kFileKeyIdentity);
    // The file first: a file the store does not hold has no instance yet,
    // so its path need not be looked up before it is added.
    DWORD pathId = 0, fileId = 0;
    WORD status = Lookup(files, file, &fileId);
    const bool newFile = fileId == 0;
    if (status == KV_OK && !newFile) {
        status = Lookup(paths, path, &pathId);
    }
    if (status == KV_OK && pathId != 0 &&
        HasInstance(session.comm, session.scan.wkst, pathId, fileId, &status)) {
        effect.hasInstance = true;
        effect.instance = InstanceKey(pathId, fileId);
        return EXPORT_OK;
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    status = ADD_INST(session.scan.wkst, path, file, &pathId, &fileId);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    effect.hasInstance = true;
    effect.instance = InstanceKey(pathId, fileId);
    if (newFile) {
        file.ID = fileId;
        return LinkByRules(session.comm, file);
    }
    return EXPORT_OK;
}

}  // namespace exportdb
