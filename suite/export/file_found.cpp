// A file found block: the path, the file and the workstation's instance of
// it, and, for a file the store did not hold, its links by rule.
#include "inventory/ops/dbfunc.h"
#include "inventory/store/fieldtext.h"
#include "suite/export/blocks.h"
#include "suite/kvcomreq/kvcomreq.h"

namespace exportdb {

void NoteInstance(Session& session, DWORD pathId, DWORD fileId);

namespace {

constexpr unsigned short kPathKeyText = 1;
constexpr unsigned short kFileKeyIdentity = 1;
constexpr unsigned short kInstanceKey = 2;  // WKST_ID, PATH_ID, FILE_ID

// A text field of the block: terminated within its field, and not empty
// unless `mayBeEmpty`.
template <std::size_t N>
bool ValidText(const char (&field)[N], bool mayBeEmpty) {
    std::string_view text = FIELDTEXT(field);
    return text.size() < N && (mayBeEmpty || !text.empty());
}

bool ToRecords(const KVD_FILEFOUND& block, PATH_RECORD& path, FILE_RECORD& file) {
    if (!ValidText(block.NAME, false) || !ValidText(block.EXT, true) ||
        !ValidText(block.PATH, false)) {
        return false;
    }
    path = {};
    SETFIELDTEXT(path.PATH, FIELDTEXT(block.PATH));
    file = {};
    SETFIELDTEXT(file.NAME, FIELDTEXT(block.NAME));
    SETFIELDTEXT(file.EXT, FIELDTEXT(block.EXT));
    // A stored date or time is the DOS value in the low 16 bits.
    file.DATE = block.DATE;
    file.TIME = block.TIME;
    file.SIZE = block.SIZE;
    file.ATTR = block.ATTR;
    file.CHECKSUM = block.CHECKSUM;
    return true;
}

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

WORD StoreFileFound(Session& session, const KVD_FILEFOUND& block) {
    PATH_RECORD path;
    FILE_RECORD file;
    if (!ToRecords(block, path, file)) {
        return EXPORT_BADBLOCK;
    }
    ++session.scan.filesFound;
    PATH_CURSOR paths(session.comm, kPathKeyText);
    FILE_CURSOR files(session.comm, kFileKeyIdentity);
    DWORD pathId = 0, fileId = 0;
    WORD status = Lookup(paths, path, &pathId);
    if (status == KV_OK) {
        status = Lookup(files, file, &fileId);
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    const bool newFile = fileId == 0;
    if (pathId != 0 && fileId != 0 &&
        HasInstance(session.comm, session.scan.wkst, pathId, fileId, &status)) {
        NoteInstance(session, pathId, fileId);
        return EXPORT_OK;
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    status = ADD_INST(session.scan.wkst, path, file);
    if (status == KV_OK && pathId == 0) {
        status = Lookup(paths, path, &pathId);
    }
    if (status == KV_OK && newFile) {
        status = Lookup(files, file, &fileId);
    }
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    NoteInstance(session, pathId, fileId);
    if (newFile) {
        file.ID = fileId;
        return LinkByRules(session.comm, file);
    }
    return EXPORT_OK;
}

}  // namespace exportdb
