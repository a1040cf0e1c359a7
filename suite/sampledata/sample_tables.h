// The sample catalogue as tables (every name invented): vendors, products
// and the file association rules that recognise the products' files. The
// files themselves, and the workstations that hold them, come from the scans
// of the sample tree (tree/), imported as an administrator imports a
// workstation's scan. The seeder turns the tables into records; the tests
// read them to know what the store must hold afterwards.
#pragma once

#include <cstddef>
#include <span>

#include "platform/base/win16types.h"

namespace sampledata {

enum Vendor : int {
    LARKSPUR,
    NORTHGATE,
    MESHWELL,
    KEELHAUL,
    QUILLMARK,
    TAMARIND,
    GALLEYPRESS,
    COPPERFIELD,
    BRIGHTSLIDE,
    LEDGERLINE,
    DIALTONE,
    FAXHOLLOW,
    VENDOR_COUNT
};

enum Product : int {
    LARKCPP,
    LARKPASCAL,
    QUADRANT,
    TABLETOP,
    NGWINDOWS,
    NGDOS5,
    NGDOS6,
    NGWRITE,
    NGCALC,
    NGBASIC,
    MESHCLIENT,
    KEELTOOLS,
    KEELGUARD,
    QUILLDOS,
    QUILLWIN,
    TAMSHEET,
    TAMWRITER,
    GALLEY,
    COPPERKIT,
    BRIGHTCHART,
    LEDGER,
    DIALTERM,
    FAXDESK,
    PRODUCT_COUNT
};

struct VendorEntry {
    const char* name;
    const char* contact;
    const char* address;  // lines separated by CR LF, as a multi-line edit shows them
    const char* notes;
};

struct ProductEntry {
    const char* title;
    const char* category;  // one of the categories the product dialog offers
    const char* platform;  // one of the platforms it offers
    Vendor vendor;
    const char* notes;
};

// A file association rule: NAME.EXT, optionally a date (or date range) and
// a size range.
struct RuleEntry {
    Product product;
    const char* name;
    const char* ext;
    WORD flags;
    const char* dateFrom;  // null when the rule has no date criterion
    const char* dateTo;    // null without a date range
    DWORD sizeFrom, sizeTo;
};

extern const VendorEntry VENDORS[VENDOR_COUNT];
extern const ProductEntry PRODUCTS[PRODUCT_COUNT];
std::span<const RuleEntry> Rules();

}  // namespace sampledata
