#include "suite/console/unrecognised_files.h"

#include <algorithm>

#include "inventory/store/cursor.h"
#include "suite/console/file_holders.h"
#include "suite/console/store_census.h"

namespace {

constexpr unsigned short kFileIdentity = 1;
constexpr unsigned short kLinkByItem = 0;

// Whether a product link names the file; `linked` is set, the answer is 0
// or the failure.
WORD IsLinked(LINK_CURSOR& links, DWORD fileId, bool& linked) {
    LINK_RECORD& link = links.Rec();
    link = {};
    link.TYPE = LINK_TYPE_FILE;
    link.ITEM_ID = fileId;
    WORD s = links.Call(KV_GETEQUAL);
    linked = s == KV_OK;
    return EndsScanNormally(s) ? KV_OK : s;
}

// Files held as often stay in the walk's order, that of the file list.
bool MostHeldFirst(const UnrecognisedFile& a, const UnrecognisedFile& b) {
    return a.holders > b.holders;
}

}  // namespace

WORD ListUnrecognisedFiles(HANDLE comm, std::vector<UnrecognisedFile>& files) {
    files.clear();
    FILE_CURSOR all(comm, kFileIdentity);
    LINK_CURSOR links(comm, kLinkByItem);
    WORD failure = KV_OK;
    WORD s = all.Call(KV_GETFIRST);
    for (; s == KV_OK && failure == KV_OK; s = all.Call(KV_GETNEXT)) {
        bool linked = false;
        failure = IsLinked(links, all.Rec().ID, linked);
        if (failure == KV_OK && !linked) {
            UnrecognisedFile entry{all.Rec(), 0};
            failure = CountFileHolders(comm, entry.file.ID, entry.holders);
            files.push_back(entry);
        }
    }
    if (failure == KV_OK && !EndsScanNormally(s)) {
        failure = s;
    }
    std::stable_sort(files.begin(), files.end(), MostHeldFirst);
    return failure;
}
