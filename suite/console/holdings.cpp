#include "suite/console/holdings.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <strings.h>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

constexpr unsigned short kId = 0;
constexpr unsigned short kTitle = 1;
constexpr unsigned short kLinkByItem = 0;     // TYPE, ITEM_ID
constexpr unsigned short kLinkByProduct = 1;  // PROD_ID
constexpr unsigned short kInstByWorkstation = 0;
constexpr unsigned short kInstByFile = 3;

// Keeps the first failure of a walk; the ends of a scan are not failures.
struct Outcome {
    WORD status = KV_OK;
    bool Note(WORD s) {
        if (!EndsScanNormally(s) && status == KV_OK) {
            status = s;
        }
        return status == KV_OK;
    }
};

// The cursors of one walk, kept open from row to row, in one snapshot.
class HoldingsReader {
  public:
    explicit HoldingsReader(HANDLE comm)
        : snapshot_(comm),
          comm_(comm),
          links_(comm, kLinkByProduct),
          fileLinks_(comm, kLinkByItem),
          byFile_(comm, kInstByFile),
          byWorkstation_(comm, kInstByWorkstation),
          titles_(comm, kId),
          names_(comm) {}

    // The name with its last scan's state, as the reports show it.
    WORD Name(DWORD workstationId, std::string& name) {
        WORD s = names_.Of(workstationId, name);
        if (s == KV_OK) {
            auto mark = marks_.find(workstationId);
            if (mark == marks_.end()) {
                mark =
                    marks_.emplace(workstationId, IncompleteScanText(comm_, workstationId)).first;
            }
            name = MarkedName(name, mark->second);
        }
        return s;
    }

    // The workstations holding one of the product's files. The files come
    // first, then their holders, a part at a time, the store told of each
    // part's files beforehand: most files have few holders, and a query
    // each would cost more than their rows.
    WORD Holders(DWORD productId, std::set<DWORD>& workstations) {
        std::vector<DWORD> files;
        if (WORD s = FilesOf(productId, files); s != KV_OK) {
            return s;
        }
        for (size_t at = 0; at < files.size(); at += kSeekAhead) {
            size_t end = std::min(files.size(), at + kSeekAhead);
            SeekAhead(files, at, end);
            for (size_t i = at; i < end; ++i) {
                if (WORD s = InstancesOf(files[i], workstations); s != KV_OK) {
                    return s;
                }
            }
        }
        return KV_OK;
    }

    // The workstation's instances counted, and the products their files
    // are linked to.
    WORD Holdings(DWORD workstationId, unsigned& files, std::set<DWORD>& products) {
        Outcome outcome;
        files = 0;
        WKST_RECORD& inst = byWorkstation_.Rec();
        inst = {};
        inst.WKST_ID = workstationId;
        byWorkstation_.SETKEY(kInstByWorkstation);
        WORD s = byWorkstation_.Call(KV_GETEQUAL);
        for (; s == KV_OK && inst.WKST_ID == workstationId; s = byWorkstation_.Call(KV_GETNEXT)) {
            ++files;
            if (!outcome.Note(ProductsOf(inst.FILE_ID, products))) {
                return outcome.status;
            }
        }
        outcome.Note(s);
        return outcome.status;
    }

    // The product's title, read once per walk: every workstation of a site
    // holds much the same products.
    WORD Title(DWORD productId, std::string& title) {
        if (auto known = titlesKnown_.find(productId); known != titlesKnown_.end()) {
            title = known->second;
            return KV_OK;
        }
        titles_.Rec().ID = productId;
        titles_.SETKEY(kId);
        WORD s = titles_.Call(KV_GETEQUAL);
        if (s == KV_OK) {
            title = FIELDTEXT(titles_.Rec().TITLE);
            titlesKnown_.emplace(productId, title);
        }
        return s;
    }

  private:
    // The files linked to the product, in the order of its links.
    WORD FilesOf(DWORD productId, std::vector<DWORD>& files) {
        Outcome outcome;
        LINK_RECORD& link = links_.Rec();
        link = {};
        link.PROD_ID = productId;
        links_.SETKEY(kLinkByProduct);
        WORD s = links_.Call(KV_GETEQUAL);
        for (; s == KV_OK && link.PROD_ID == productId; s = links_.Call(KV_GETNEXT)) {
            if (link.TYPE == LINK_TYPE_FILE) {
                DWORD file = link.ITEM_ID;  // a copy: the field is packed
                files.push_back(file);
            }
        }
        outcome.Note(s);
        return outcome.status;
    }

    // Tells the store which of files[at, end) will have their instances
    // read: those whose holders are not kept. Only a hint: should the
    // store refuse it, the reads that follow answer why.
    void SeekAhead(const std::vector<DWORD>& files, size_t at, size_t end) {
        std::vector<WKST_RECORD> probes;
        for (size_t i = at; i < end; ++i) {
            if (!holdersOfFile_.count(files[i])) {
                probes.emplace_back().FILE_ID = files[i];
            }
        }
        byFile_.SeekAhead(kInstByFile, probes.data(), static_cast<WORD>(probes.size()));
    }

    // The workstations holding a file, read once per walk while they stay
    // few: a file linked to several products is read for the first.
    WORD InstancesOf(DWORD fileId, std::set<DWORD>& workstations) {
        auto known = holdersOfFile_.find(fileId);
        if (known == holdersOfFile_.end()) {
            std::vector<DWORD> ids;
            if (WORD s = ReadInstancesOf(fileId, ids); !EndsScanNormally(s)) {
                return s;
            }
            if (holdersRemembered_ + ids.size() > kHoldersRemembered) {
                holdersOfFile_.clear();
                holdersRemembered_ = 0;
            }
            holdersRemembered_ += ids.size();
            known = holdersOfFile_.emplace(fileId, std::move(ids)).first;
        }
        workstations.insert(known->second.begin(), known->second.end());
        return KV_OK;
    }

    WORD ReadInstancesOf(DWORD fileId, std::vector<DWORD>& workstations) {
        WKST_RECORD& inst = byFile_.Rec();
        inst = {};
        inst.FILE_ID = fileId;
        byFile_.SETKEY(kInstByFile);
        WORD s = byFile_.Call(KV_GETEQUAL);
        for (; s == KV_OK && inst.FILE_ID == fileId; s = byFile_.Call(KV_GETNEXT)) {
            DWORD workstation = inst.WKST_ID;  // a copy: the field is packed
            workstations.push_back(workstation);
        }
        return s;
    }

    // The products of a file, read once per walk while the files seen stay
    // few: the workstations of one site share most of their files.
    WORD ProductsOf(DWORD fileId, std::set<DWORD>& products) {
        auto known = productsOfFile_.find(fileId);
        if (known == productsOfFile_.end()) {
            std::vector<DWORD> ids;
            if (WORD s = ReadProductsOf(fileId, ids); !EndsScanNormally(s)) {
                return s;
            }
            if (productsOfFile_.size() >= kFilesRemembered) {
                productsOfFile_.clear();
            }
            known = productsOfFile_.emplace(fileId, std::move(ids)).first;
        }
        products.insert(known->second.begin(), known->second.end());
        return KV_OK;
    }

    WORD ReadProductsOf(DWORD fileId, std::vector<DWORD>& products) {
        LINK_RECORD& link = fileLinks_.Rec();
        link = {};
        link.TYPE = LINK_TYPE_FILE;
        link.ITEM_ID = fileId;
        fileLinks_.SETKEY(kLinkByItem);
        WORD s = fileLinks_.Call(KV_GETEQUAL);
        for (; s == KV_OK && link.TYPE == LINK_TYPE_FILE && link.ITEM_ID == fileId;
             s = fileLinks_.Call(KV_GETNEXT)) {
            DWORD product = link.PROD_ID;
            products.push_back(product);
        }
        return s;
    }

    KVREADSNAPSHOT snapshot_;  // first: it opens before and ends after every read
    HANDLE comm_;
    LINK_CURSOR links_;
    LINK_CURSOR fileLinks_;
    WKST_CURSOR byFile_;
    WKST_CURSOR byWorkstation_;
    PROD_CURSOR titles_;
    WorkstationNames names_;
    std::map<DWORD, std::string> marks_;  // IncompleteScanText by workstation
    std::unordered_map<DWORD, std::string> titlesKnown_;
    static constexpr size_t kSeekAhead = 1024;  // files told of at a time
    static constexpr size_t kFilesRemembered = 16384;
    std::unordered_map<DWORD, std::vector<DWORD>> productsOfFile_;
    static constexpr size_t kHoldersRemembered = size_t{1} << 20;  // identifiers, 4 MB
    std::unordered_map<DWORD, std::vector<DWORD>> holdersOfFile_;
    size_t holdersRemembered_ = 0;
};

WORD ProductRowOf(HoldingsReader& reader, const PROD_RECORD& product, const ProductRow& row) {
    ProductHolders holders;
    holders.productId = product.ID;
    holders.title = FIELDTEXT(product.TITLE);
    std::set<DWORD> ids;
    WORD s = reader.Holders(holders.productId, ids);
    if (s != KV_OK) {
        return s;
    }
    for (DWORD id : ids) {
        if (s = reader.Name(id, holders.workstations.emplace_back()); s != KV_OK) {
            return s;
        }
    }
    row(holders);
    return KV_OK;
}

WORD WorkstationRowOf(HoldingsReader& reader, const WorkstationEntry& ws,
                      const WorkstationRow& row) {
    WorkstationHoldings holdings;
    holdings.workstationId = ws.id;
    holdings.name = MarkedName(ws.name, ws.incomplete);
    holdings.scanned = ws.scanned;
    std::set<DWORD> ids;
    WORD s = reader.Holdings(ws.id, holdings.files, ids);
    for (auto id = ids.begin(); s == KV_OK && id != ids.end(); ++id) {
        std::string title;
        s = reader.Title(*id, title);
        if (s == KV_NOTFOUND) {
            s = KV_OK;  // a link to a product that is gone names nothing
        } else if (s == KV_OK) {
            holdings.products.push_back({*id, std::move(title)});
        }
    }
    if (s != KV_OK) {
        return s;
    }
    std::sort(holdings.products.begin(), holdings.products.end(), [](const auto& a, const auto& b) {
        int c = strcasecmp(a.title.c_str(), b.title.c_str());
        return c != 0 ? c < 0 : a.title < b.title;
    });
    row(holdings);
    return KV_OK;
}

}  // namespace

WORD WalkProductHolders(HANDLE comm, const ProductRow& row) {
    HoldingsReader reader(comm);
    PROD_CURSOR products(comm, kTitle);
    Outcome outcome;
    WORD s = products.Call(KV_GETFIRST);
    for (; s == KV_OK; s = products.Call(KV_GETNEXT)) {
        if (!outcome.Note(ProductRowOf(reader, products.Rec(), row))) {
            return outcome.status;
        }
    }
    outcome.Note(s);
    return outcome.status;
}

WORD FindProductHolders(HANDLE comm, const std::string& title, const ProductRow& row) {
    HoldingsReader reader(comm);
    PROD_CURSOR products(comm, kTitle);
    SETFIELDTEXT(products.Rec().TITLE, title);
    products.SETKEY(kTitle);
    Outcome outcome;
    bool found = false;
    WORD s = products.Call(KV_GETGE);
    // The title key orders without regard to case: the run of equal keys
    // holds every spelling of the title, and each of them counts.
    for (; s == KV_OK; s = products.Call(KV_GETNEXT)) {
        std::string_view t = FIELDTEXT(products.Rec().TITLE);
        if (t.size() != title.size() ||
            !std::equal(t.begin(), t.end(), title.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            break;
        }
        found = true;
        if (!outcome.Note(ProductRowOf(reader, products.Rec(), row))) {
            return outcome.status;
        }
    }
    outcome.Note(s);
    return outcome.status != KV_OK ? outcome.status : found ? KV_OK : KV_NOTFOUND;
}

WORD WalkWorkstationHoldings(HANDLE comm, const WorkstationRow& row) {
    HoldingsReader reader(comm);
    WorkstationDirectory directory(comm);
    Outcome outcome;
    WorkstationEntry ws;
    WORD s = directory.First(ws);
    for (; s == KV_OK; s = directory.Next(ws)) {
        if (!outcome.Note(WorkstationRowOf(reader, ws, row))) {
            return outcome.status;
        }
    }
    outcome.Note(s);
    return outcome.status;
}

WORD FindWorkstationHoldings(HANDLE comm, const std::string& name, const WorkstationRow& row) {
    HoldingsReader reader(comm);
    WorkstationDirectory directory(comm);
    WorkstationEntry ws;
    WORD s = directory.AtOrAfterName(name, ws);
    if (s == KV_OK && ws.name == name) {
        return WorkstationRowOf(reader, ws, row);
    }
    return EndsScanNormally(s) ? KV_NOTFOUND : s;
}

WORD ReadWorkstationHoldings(HANDLE comm, DWORD workstationId, WorkstationHoldings& out) {
    HoldingsReader reader(comm);
    WorkstationEntry ws;
    ws.id = workstationId;
    if (WORD s = reader.Name(workstationId, ws.name); s != KV_OK) {
        return s;
    }
    return WorkstationRowOf(reader, ws, [&](const WorkstationHoldings& h) { out = h; });
}
