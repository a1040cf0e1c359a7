/*
 * Gathers the files of one workstation by joining its instances with their paths, files and linked
 * products, then sorts them. The instances and the links are each read as a run of equal keys,
 * while paths, files and products are fetched by identifier through caches that last for one call.
 * Records that are gone are passed over, but a real store failure stops the reading and is
 * returned with the entries gathered so far.
 */
#include "suite/console/workstation_files.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>

#include <strings.h>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/file_text.h"
#include "suite/console/store_census.h"

namespace {

constexpr unsigned short kId = 0;
constexpr unsigned short kInstByWorkstation = 0;
constexpr unsigned short kLinkByItem = 0;

// Reads records by identifier, each once; a record that is gone reads as
// not found (4), which the caller passes over.
template <typename CURSOR>
class ById {
  public:
    using RECORD = std::remove_reference_t<decltype(std::declval<CURSOR&>().Rec())>;
    explicit ById(HANDLE comm) : cursor_(comm, kId) {}
    WORD Read(DWORD id, RECORD*& record) {
        auto known = known_.find(id);
        if (known == known_.end()) {
            cursor_.Rec() = {};
            cursor_.Rec().ID = id;
            WORD s = cursor_.Call(KV_GETEQUAL);
            if (s != KV_OK) {
                return s;
            }
            known = known_.emplace(id, cursor_.Rec()).first;
        }
        // Points into the map, whose nodes do not move, so the record stays valid through later
        // Reads for as long as this object lives. A record not found is not remembered and is
        // asked for again.
        record = &known->second;
        return KV_OK;
    }

  private:
    CURSOR cursor_;
    std::map<DWORD, RECORD> known_;
};

WORD ProductsOf(LINK_CURSOR& links, ById<PROD_CURSOR>& products, DWORD fileId,
                std::vector<std::string>& titles) {
    std::vector<DWORD> ids;
    // A reference to the cursor's own buffer: it first carries the search key, then each Call
    // replaces it with the link read, which is what the loop tests. The run can end with s still
    // KV_OK, when the next link belongs to another item.
    LINK_RECORD& link = links.Rec();
    link = {};
    link.TYPE = LINK_TYPE_FILE;
    link.ITEM_ID = fileId;
    WORD s = links.Call(KV_GETEQUAL);
    for (; s == KV_OK && link.TYPE == LINK_TYPE_FILE && link.ITEM_ID == fileId;
         s = links.Call(KV_GETNEXT)) {
        ids.push_back(DWORD{link.PROD_ID});
    }
    if (!EndsScanNormally(s)) {
        return s;
    }
    for (DWORD id : ids) {
        PROD_RECORD* product = nullptr;
        s = products.Read(id, product);
        if (s == KV_OK) {
            std::string title(FIELDTEXT(product->TITLE));
            // Two linked products with the same title are shown once, at the place of the first.
            if (std::find(titles.begin(), titles.end(), title) == titles.end()) {
                titles.push_back(std::move(title));
            }
        } else if (!dbfunc::ENDOFSCAN(s)) {
            return s;  // a link to a product that is gone names nothing
        }
    }
    return KV_OK;
}

// Case does not count, so "C:\DOS" and "c:\dos" are equal paths and the file names decide.
bool PathThenName(const WorkstationFile& a, const WorkstationFile& b) {
    int path = strcasecmp(a.path.c_str(), b.path.c_str());
    if (path != 0) {
        return path < 0;
    }
    return strcasecmp(FileNameText(a.file).c_str(), FileNameText(b.file).c_str()) < 0;
}

}  // namespace

WORD ReadWorkstationFiles(HANDLE comm, DWORD workstationId, std::vector<WorkstationFile>& files) {
    files.clear();
    WKST_CURSOR instances(comm, kInstByWorkstation);
    LINK_CURSOR links(comm, kLinkByItem);
    ById<PATH_CURSOR> paths(comm);
    ById<FILE_CURSOR> stored(comm);
    ById<PROD_CURSOR> products(comm);
    WKST_RECORD& inst = instances.Rec();
    inst = {};
    inst.WKST_ID = workstationId;
    // Kept apart from s because the loop's step runs GETNEXT even after a failed lookup, and its
    // status would overwrite the failure.
    WORD failure = KV_OK;
    WORD s = instances.Call(KV_GETEQUAL);
    for (; s == KV_OK && failure == KV_OK && inst.WKST_ID == workstationId;
         s = instances.Call(KV_GETNEXT)) {
        PATH_RECORD* path = nullptr;
        FILE_RECORD* file = nullptr;
        WORD p = paths.Read(inst.PATH_ID, path);
        WORD f = stored.Read(inst.FILE_ID, file);
        if (p != KV_OK || f != KV_OK) {
            // An instance whose path or file is gone shows nothing.
            failure = !EndsScanNormally(p) ? p : !EndsScanNormally(f) ? f : KV_OK;
            continue;
        }
        WorkstationFile entry{*file, std::string(FIELDTEXT(path->PATH)), {}};
        failure = ProductsOf(links, products, entry.file.ID, entry.products);
        // The entry is added even when reading its products failed, with the titles found until
        // then.
        files.push_back(std::move(entry));
    }
    // A failed lookup is reported before the status that ended the walk. The sort below runs in
    // either case, so a partial list is in order too.
    if (failure == KV_OK && !EndsScanNormally(s)) {
        failure = s;
    }
    std::stable_sort(files.begin(), files.end(), PathThenName);
    return failure;
}

std::string ProductsText(const WorkstationFile& file) {
    if (file.products.empty()) {
        return "not recognised";
    }
    std::string text;
    for (const std::string& title : file.products) {
        text += (text.empty() ? "" : "; ") + title;
    }
    return text;
}
