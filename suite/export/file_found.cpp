// A file found block: the path, the file and the workstation's instance of
// it, and, for a file the store did not hold, its links by rule.
#include <string>

#include "inventory/store/fieldtext.h"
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

// The path's ID (0 when it is not stored), looked up once per group.
WORD PathId(Session& session, const PATH_RECORD& path, DWORD* id) {
    std::string text(FIELDTEXT(path.PATH));
    auto known = session.group.paths.find(text);
    if (known != session.group.paths.end()) {
        *id = known->second;
        return KV_OK;
    }
    PATH_CURSOR paths(session.comm, kPathKeyText);
    WORD status = Lookup(paths, path, id);
    if (status == KV_OK && *id != 0) {
        session.group.paths.emplace(std::move(text), *id);
    }
    return status;
}

// The workstation's instances as stored, read once per scan.
WORD ReadStoredInstances(Session& session) {
    Scan& scan = session.scan;
    if (scan.storedRead) {
        return KV_OK;
    }
    WKST_CURSOR instances(session.comm, 0);
    instances.Rec() = {};
    instances.Rec().WKST_ID = scan.wkst;
    WORD status = instances.Call(KV_GETEQUAL);
    while (status == KV_OK && instances.Rec().WKST_ID == scan.wkst) {
        scan.stored.insert(InstanceKey(instances.Rec().PATH_ID, instances.Rec().FILE_ID));
        status = instances.Call(KV_GETNEXT);
    }
    if (status != KV_OK && status != KV_NOTFOUND && status != KV_EOF) {
        scan.stored.clear();
        return status;
    }
    scan.storedRead = true;
    return KV_OK;
}

template <typename CURSOR, typename RECORD>
WORD Insert(CURSOR& cursor, const RECORD& record, DWORD* id) {
    cursor.Rec() = record;
    cursor.Rec().ID = 0;
    WORD status = cursor.Call(KV_INSERT);
    *id = cursor.Rec().ID;
    return status;
}

}  // namespace

// The path and the file are looked up (a path once per group) and added
// when the store lacks them, then the instance, unless the workstation has
// it: ADD_INST's work, with fewer requests.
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
    FILE_CURSOR files(session.comm, kFileKeyIdentity);
    DWORD pathId = 0, fileId = 0;
    WORD status = ReadStoredInstances(session);
    if (status == KV_OK) {
        status = Lookup(files, file, &fileId);
    }
    if (status == KV_OK) {
        status = PathId(session, path, &pathId);
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    std::uint64_t key = InstanceKey(pathId, fileId);
    effect.hasInstance = true;
    if (pathId != 0 && fileId != 0 &&
        (session.scan.stored.count(key) != 0 || session.scan.instances.count(key) != 0)) {
        effect.instance = key;
        return EXPORT_OK;
    }
    if (pathId == 0) {
        PATH_CURSOR paths(session.comm, kPathKeyText);
        if (status = Insert(paths, path, &pathId); status != KV_OK) {
            return StoreFailed(status);
        }
        session.group.paths.emplace(std::string(FIELDTEXT(path.PATH)), pathId);
    }
    const bool newFile = fileId == 0;
    if (newFile && (status = Insert(files, file, &fileId)) != KV_OK) {
        return StoreFailed(status);
    }
    WKST_CURSOR instances(session.comm, kInstanceKey);
    instances.Rec() = {};
    instances.Rec().WKST_ID = session.scan.wkst;
    instances.Rec().PATH_ID = pathId;
    instances.Rec().FILE_ID = fileId;
    if (status = instances.Call(KV_INSERT); status != KV_OK) {
        return StoreFailed(status);
    }
    effect.instance = InstanceKey(pathId, fileId);
    if (newFile) {
        file.ID = fileId;
        return LinkByRules(session, file);
    }
    return EXPORT_OK;
}

}  // namespace exportdb
