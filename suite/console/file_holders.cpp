/*
 * Walks one file's instances by file identifier and reduces them to distinct holders. Both public
 * functions collect identifiers in a set during the scan, which drops repeats and sorts the
 * result. ReadFileHolders looks up names and paths only afterwards, once for each distinct pair.
 */
#include "suite/console/file_holders.h"

#include <set>
#include <utility>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"

namespace {

constexpr unsigned short kInstByFile = 3;
constexpr unsigned short kPathById = 0;

// Calls `each` for every instance of the file; answers 0 or the failure.
template <typename EACH>
WORD ForEachInstance(HANDLE comm, DWORD fileId, EACH each) {
    WKST_CURSOR instances(comm, kInstByFile);
    WKST_RECORD& inst = instances.Rec();
    inst = {};
    inst.FILE_ID = fileId;
    WORD s = instances.Call(KV_GETEQUAL);
    // Instances of one file lie next to each other under this key, so the first other FILE_ID ends
    // the scan.
    for (; s == KV_OK && inst.FILE_ID == fileId; s = instances.Call(KV_GETNEXT)) {
        if (WORD failed = each(inst); failed != KV_OK) {
            return failed;
        }
    }
    return EndsScanNormally(s) ? KV_OK : s;
}

}  // namespace

WORD ReadFileHolders(HANDLE comm, DWORD fileId, std::vector<FileHolder>& holders) {
    holders.clear();
    WorkstationNames names(comm);
    PATH_CURSOR paths(comm, kPathById);
    // One line per workstation and path, in workstation order.
    std::set<std::pair<DWORD, DWORD>> found;
    WORD s = ForEachInstance(comm, fileId, [&found](const WKST_RECORD& inst) {
        // Instances (7, 2), (3, 9), (7, 2) leave (3, 9) and (7, 2).
        found.emplace(DWORD{inst.WKST_ID}, DWORD{inst.PATH_ID});
        return KV_OK;
    });
    for (const auto& [workstation, path] : found) {
        if (s != KV_OK) {
            break;
        }
        FileHolder holder;
        holder.workstationId = workstation;
        s = names.Of(workstation, holder.name);
        if (s == KV_OK) {
            paths.Rec() = {};
            paths.Rec().ID = path;
            // A status that ENDOFSCAN accepts keeps the holder with an empty path; any other ends
            // the read.
            WORD read = paths.Call(KV_GETEQUAL);
            if (read == KV_OK) {
                holder.path = FIELDTEXT(paths.Rec().PATH);
            } else if (!dbfunc::ENDOFSCAN(read)) {
                s = read;
                break;
            }
            holders.push_back(std::move(holder));
        }
    }
    return s;
}

// Paths are ignored: two paths on one workstation count once here but give two holders above.
WORD CountFileHolders(HANDLE comm, DWORD fileId, unsigned& workstations) {
    std::set<DWORD> ids;
    WORD s = ForEachInstance(comm, fileId, [&ids](const WKST_RECORD& inst) {
        DWORD id = inst.WKST_ID;  // a copy: the field is packed
        ids.insert(id);
        return KV_OK;
    });
    workstations = static_cast<unsigned>(ids.size());
    return s;
}
