// A file found block: the path, the file and the workstation's instance of
// it, and, for a file the store did not hold, its links by rule.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The path's ID (0 when it is not stored), looked up once per group
// (LookUpPaths has looked up a batch's paths beforehand).
WORD PathId(Session& session, const PATH_RECORD& path, DWORD* id) {
    std::string text(FIELDTEXT(path.PATH));
    if (session.group.paths.Find(text, id)) {
        return KV_OK;
    }
    PATH_CURSOR paths(session.comm, kPathKeyText);
    WORD status = Lookup(paths, path, id);
    if (status == KV_OK) {
        session.group.paths.Note(text, *id);
    }
    return status;
}

// The stored IDs of the batch's paths that the group does not know, looked
// up in the key's order; a path not found notes the stretch up to the next
// stored one as holding none.
WORD LookUpPaths(Session& session, const std::vector<PATH_RECORD>& paths) {
    std::vector<std::pair<std::string, std::size_t>> order;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        order.emplace_back(FIELDTEXT(paths[i].PATH), i);
    }
    std::sort(order.begin(), order.end());
    PATH_CURSOR cursor(session.comm, kPathKeyText);
    for (const auto& [text, i] : order) {
        DWORD id = 0;
        if (session.group.paths.Find(text, &id)) {
            continue;
        }
        cursor.Rec() = paths[i];
        WORD status = cursor.Call(KV_GETGE);
        if (status != KV_OK && status != KV_NOTFOUND && status != KV_EOF) {
            return status;
        }
        std::string next(status == KV_OK ? FIELDTEXT(cursor.Rec().PATH) : "");
        if (status == KV_OK && next == text) {
            session.group.paths.Note(text, cursor.Rec().ID);
            continue;
        }
        session.group.paths.Note(text, 0);
        session.group.paths.NoteGap(text, next, status != KV_OK);
    }
    return KV_OK;
}

// The workstation's instances under the path as stored when the scan took
// it, read the first time the scan meets the path (one seek, then that
// folder's instances), so no step of the import reads all of a large
// workstation at once. The read comes before the scan adds anything under
// the path; a path the scan adds holds nothing yet.
WORD ReadPathOnce(Session& session, DWORD pathId) {
    Scan& scan = session.scan;
    if (!scan.pathsRead.insert(pathId).second) {
        return KV_OK;
    }
    WKST_CURSOR instances(session.comm, kInstanceKey);
    instances.Rec() = {};
    instances.Rec().WKST_ID = scan.wkst;
    instances.Rec().PATH_ID = pathId;
    WORD status = instances.Call(KV_GETGE);
    while (status == KV_OK && instances.Rec().WKST_ID == scan.wkst &&
           instances.Rec().PATH_ID == pathId) {
        scan.stored.insert(InstanceKey(pathId, instances.Rec().FILE_ID));
        status = instances.Call(KV_GETNEXT);
    }
    if (status != KV_OK && status != KV_NOTFOUND && status != KV_EOF) {
        scan.pathsRead.erase(pathId);
        return status;
    }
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

// The file's value of the identity key, in the store's order: its texts up
// to their terminators, then its numbers big-endian.
std::string IdentityKey(const FILE_RECORD& file) {
    std::string key(FIELDTEXT(file.NAME));
    key += '\0';
    key += FIELDTEXT(file.EXT);
    key += '\0';
    auto number = [&key](DWORD value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
            key += static_cast<char>(value >> shift & 0xFF);
        }
    };
    number(file.DATE, 4);
    number(file.TIME, 4);
    number(file.SIZE, 4);
    number(file.ATTR, 1);
    number(file.CHECKSUM, 4);
    return key;
}

// The stored IDs of the batch's files (0 for a file not stored), looked up
// in the key's order, the store told of them first, so that it reads them
// all at once where a look-up costs a round trip.
WORD LookUpFiles(const Session& session, const std::vector<FILE_RECORD>& files,
                 std::vector<DWORD>& ids) {
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        order.emplace_back(IdentityKey(files[i]), i);
    }
    std::sort(order.begin(), order.end());
    ids.assign(files.size(), 0);
    FILE_CURSOR cursor(session.comm, kFileKeyIdentity);
    std::vector<FILE_RECORD> told;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || order[k].first != order[k - 1].first) {
            told.push_back(files[order[k].second]);
        }
    }
    if (WORD status =
            cursor.SeekAhead(kFileKeyIdentity, told.data(), static_cast<WORD>(told.size()));
        status != KV_OK) {
        return status;
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        std::size_t i = order[k].second;
        if (k > 0 && order[k].first == order[k - 1].first) {
            ids[i] = ids[order[k - 1].second];
            continue;
        }
        cursor.Rec() = files[i];
        WORD status = cursor.Call(KV_GETEQUAL);
        if (status == KV_OK && IdentityKey(cursor.Rec()) == order[k].first) {
            ids[i] = cursor.Rec().ID;
        } else if (status != KV_OK && status != KV_NOTFOUND && status != KV_EOF) {
            return status;
        }
    }
    return KV_OK;
}

// One file found block of the batch, its file's stored ID known (0: new):
// the path and file added when the store lacks them, then the instance,
// unless the workstation has it.
WORD StoreOneFile(Session& session, const PATH_RECORD& path, FILE_RECORD file, DWORD fileId,
                  std::unordered_map<std::string, DWORD>& added, BlockEffect& effect) {
    effect.fileFound = true;
    effect.hasInstance = true;
    std::string identity = IdentityKey(file);
    if (fileId == 0) {
        auto earlier = added.find(identity);
        fileId = earlier != added.end() ? earlier->second : 0;
    }
    DWORD pathId = 0;
    WORD status = PathId(session, path, &pathId);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    std::uint64_t key = InstanceKey(pathId, fileId);
    if (pathId != 0) {
        if (status = ReadPathOnce(session, pathId); status != KV_OK) {
            return StoreFailed(status);
        }
        const Scan& scan = session.scan;
        if (fileId != 0 && (scan.stored.count(key) != 0 || scan.instances.count(key) != 0)) {
            effect.instance = key;
            return EXPORT_OK;
        }
    }
    if (pathId == 0) {
        PATH_CURSOR paths(session.comm, kPathKeyText);
        if (status = Insert(paths, path, &pathId); status != KV_OK) {
            return StoreFailed(status);
        }
        session.group.paths.Note(std::string(FIELDTEXT(path.PATH)), pathId);
        session.scan.pathsRead.insert(pathId);
    }
    const bool newFile = fileId == 0;
    if (newFile) {
        FILE_CURSOR files(session.comm, kFileKeyIdentity);
        if (status = Insert(files, file, &fileId); status != KV_OK) {
            return StoreFailed(status);
        }
        added.emplace(std::move(identity), fileId);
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

}  // namespace

bool IsFileFoundBlock(const BYTE* block) {
    return std::memcmp(block, KVD_OID_FILEFOUND, sizeof(KVD_OID)) == 0;
}

WORD CheckFileFound(const BYTE* block, PATH_RECORD& path, FILE_RECORD& file) {
    KVD_HEAD head = HeadOf(block);
    KVD_FILEFOUND found;
    if (head.KIND != KVD_KIND_DATA || head.LENGTH != sizeof found) {
        return EXPORT_BADBLOCK;
    }
    std::memcpy(&found, block + KVD_HEADLENGTH, sizeof found);
    return KVDFILERECORDS(found, path, file) ? EXPORT_OK : EXPORT_BADBLOCK;
}

// The file found blocks of a batch: their files looked up together, then
// each block stored in its order, its effect applied as it is.
WORD StoreFileBatch(Session& session, const std::vector<const BYTE*>& blocks) {
    std::vector<PATH_RECORD> paths(blocks.size());
    std::vector<FILE_RECORD> files(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (WORD checked = CheckFileFound(blocks[i], paths[i], files[i]); checked != EXPORT_OK) {
            return checked;
        }
    }
    BlockEffect first;
    if (!session.scan.claimed) {
        // A file without a scan started block: its scan begins here.
        if (WORD claimed = ClaimScan(session, 0, first); claimed != EXPORT_OK) {
            return claimed;
        }
    }
    WORD status = LookUpPaths(session, paths);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    std::vector<DWORD> ids;
    status = LookUpFiles(session, files, ids);
    if (status != KV_OK) {
        return StoreFailed(status);
    }
    std::unordered_map<std::string, DWORD> added;  // files this batch stored
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        BlockEffect effect = i == 0 ? first : BlockEffect{};
        status = StoreOneFile(session, paths[i], files[i], ids[i], added, effect);
        if (status != EXPORT_OK) {
            return status;
        }
        session.group.undo.push_back(ApplyEffect(effect, session.scan));
    }
    return EXPORT_OK;
}

}  // namespace exportdb
