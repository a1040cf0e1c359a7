// The sample inventory as tables (every name invented): vendors, products, the files each product
// installs, the workstations and what is installed on each, and the file
// association rules. The seeder turns them into records; the tests read them
// to know what the store must hold afterwards.
#pragma once

#include <cstddef>
#include <initializer_list>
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

// One file a product installs, with its directory entry as DOS shows it.
struct FileEntry {
    Product product;
    const char* dir;   // path text of the PATH_RECORD
    const char* name;  // before the "." (at most 8 characters)
    const char* ext;   // after it (at most 3)
    DWORD size;
    const char* date;  // texts PARSEDATESTRING / PARSETIMESTRING read
    const char* time;
    BYTE attr;
};

struct WorkstationEntry {
    DWORD id;          // the workstation identifier of its instances
    const char* name;  // how the seeding reports it; not stored
    std::initializer_list<Product> products;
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
std::span<const FileEntry> Files();
// Workstations whose instances seeding adds (none: the sample's
// workstations come from importing the scans of the sample tree).
std::span<const WorkstationEntry> Workstations();
std::span<const RuleEntry> Rules();

// The checksum a sample file carries: a stand-in for the one the
// workstation agent computes, made up from its name, extension and size.
DWORD SampleChecksum(const FileEntry& file);

}  // namespace sampledata
