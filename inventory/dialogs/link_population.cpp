#include "inventory/dialogs/link_population.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "inventory/dialogs/item_text.h"
#include "inventory/dialogs/select_ids.h"
#include "inventory/dialogs/selids_state.h"
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/scan.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

using QUERYPROC = WORD (*)(DWORD objectId, DWORD* ids, WORD capacity);
using LINKPROC = WORD (*)(DWORD prodId, DWORD otherId);

// What each source kind queries, links and unlinks with; for the kinds
// whose source is a file or a vendor the product is the listed object.
struct LINKKIND {
    QUERYPROC QUERY;
    LINKPROC LINK;
    LINKPROC UNLINK;
    bool SOURCEISPRODUCT;
};

constexpr LINKKIND LINKKINDS[] = {
    {QUERY_PROD2FILE, LINK_PRODNFILE, UNLINK_PRODNFILE, true},
    {QUERY_PROD2VEND, LINK_PRODNVEND, UNLINK_PRODNVEND, true},
    {QUERY_FILE2PROD, LINK_PRODNFILE, UNLINK_PRODNFILE, false},
    {QUERY_VEND2PROD, LINK_PRODNVEND, UNLINK_PRODNVEND, false},
};

const LINKKIND* KINDOF(char sourceType) {
    const auto kind = static_cast<unsigned char>(sourceType);
    return kind < std::size(LINKKINDS) ? &LINKKINDS[kind] : nullptr;
}

// The objects the source is linked to, each once (a file linked by hand and
// by a rule has two links), as the query lists them (at most
// LINKBUFFERSIZE - 1 links). `status` gets the query's failure, if any.
std::vector<DWORD> CURRENTLINKS(const LINKKIND& kind, WORD* status = nullptr) {
    DWORD ids[LINKBUFFERSIZE] = {};
    WORD answered = kind.QUERY(SRCID, ids, LINKBUFFERSIZE);
    if (status != nullptr) {
        *status = dbfunc::ENDOFSCAN(answered) ? KV_OK : answered;
    }
    std::vector<DWORD> links;
    for (int i = 0; i < LINKBUFFERSIZE - 1 && ids[i] != 0; ++i) {
        if (std::find(links.begin(), links.end(), ids[i]) == links.end()) {
            links.push_back(ids[i]);
        }
    }
    return links;
}

template <typename CURSOR>
bool READBYID(CURSOR& cursor, DWORD id) {
    cursor.SETKEY(0);
    cursor.Rec().ID = id;
    return cursor.Call(KV_GETEQUAL) == KV_OK;
}

// The caption of the source object; its names are empty when it cannot be
// read.
void SETSOURCECAPTION(HWND hDlg) {
    std::string_view name, ext;
    const char* format = nullptr;
    switch (SRCTYPE) {
        case SRC_PROD2FILES:
        case SRC_PROD2VENDS:
            format =
                SRCTYPE == SRC_PROD2FILES ? "Product (%.*s) -> Files" : "Product (%.*s) -> Vendors";
            if (READBYID(*PPREC, SRCID)) {
                name = FIELDTEXT(PPREC->Rec().TITLE);
            }
            break;
        case SRC_FILE2PRODS:
            format = "File (%.*s.%.*s) -> Products";
            if (READBYID(*PFREC, SRCID)) {
                name = FIELDTEXT(PFREC->Rec().NAME);
                ext = FIELDTEXT(PFREC->Rec().EXT);
            }
            break;
        default:
            format = "Vendor (%.*s) -> Products";
            if (READBYID(*PVREC, SRCID)) {
                name = FIELDTEXT(PVREC->Rec().NAME);
            }
            break;
    }
    // Formats with one name ignore the second pair of arguments.
    std::snprintf(SZTEXT, sizeof SZTEXT, format, static_cast<int>(name.size()), name.data(),
                  static_cast<int>(ext.size()), ext.data());
    SetWindowText(hDlg, SZTEXT);
}

// Adds the line of each linked object that can still be read.
template <typename CURSOR>
void LISTLINKED(HWND list, CURSOR& linked, const std::vector<DWORD>& ids) {
    linked.SETKEY(0);
    for (DWORD id : ids) {
        if (!READBYID(linked, id)) {
            continue;
        }
        ITEMTEXT(linked.Rec(), SZTEXT);
        auto line = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SZTEXT));
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(line), linked.Rec().ID);
    }
}

std::vector<DWORD> LISTEDIDS(HWND list) {
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    std::vector<DWORD> ids;
    ids.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ids.push_back(static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, i, 0)));
    }
    return ids;
}

bool CONTAINS(const std::vector<DWORD>& ids, DWORD id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One link between the source and a listed object, the product first.
WORD APPLY(LINKPROC operation, const LINKKIND& kind, DWORD listedId) {
    return kind.SOURCEISPRODUCT ? operation(SRCID, listedId) : operation(listedId, SRCID);
}

// Removes every link between the source and a listed object, by hand or by
// a rule. Each unlink removes one link; the first that finds none ends it.
WORD UNLINKALL(const LINKKIND& kind, DWORD listedId) {
    for (;;) {
        WORD status = APPLY(kind.UNLINK, kind, listedId);
        if (status != KV_OK) {
            return dbfunc::ENDOFSCAN(status) ? KV_OK : status;
        }
    }
}

// The changes of MAKELINKS; answers the first failure.
WORD REWRITELINKS(const LINKKIND& kind, const std::vector<DWORD>& listed) {
    WORD status = KV_OK;
    const std::vector<DWORD> current = CURRENTLINKS(kind, &status);
    if (status != KV_OK) {
        return status;
    }
    for (DWORD id : current) {
        if (!CONTAINS(listed, id) && (status = UNLINKALL(kind, id)) != KV_OK) {
            return status;
        }
    }
    for (DWORD id : listed) {
        if (!CONTAINS(current, id) && (status = APPLY(kind.LINK, kind, id)) != KV_OK) {
            return status;
        }
    }
    return KV_OK;
}

}  // namespace

void POPULATELINKS(HWND hDlg) {
    const LINKKIND* kind = KINDOF(SRCTYPE);
    if (kind == nullptr) {
        return;
    }
    SETSOURCECAPTION(hDlg);
    HWND list = GetDlgItem(hDlg, IDC_SEL_SELECTED);
    const std::vector<DWORD> ids = CURRENTLINKS(*kind);
    switch (SRCTYPE) {
        case SRC_PROD2FILES:
            LISTLINKED(list, *PFREC, ids);
            break;
        case SRC_PROD2VENDS:
            LISTLINKED(list, *PVREC, ids);
            break;
        default:
            LISTLINKED(list, *PPREC, ids);
            break;
    }
}

WORD MAKELINKS(HWND hDlg) {
    const LINKKIND* kind = KINDOF(SRCTYPE);
    if (kind == nullptr) {
        return KV_OK;
    }
    const std::vector<DWORD> listed = LISTEDIDS(GetDlgItem(hDlg, IDC_SEL_SELECTED));
    return KVRUNWHOLE(USMGTCOMMHANDLE, [&] { return REWRITELINKS(*kind, listed); });
}
