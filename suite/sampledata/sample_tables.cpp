/*
 * Supplies the constant data of the sample catalogue, which the seeder turns into store records.
 * Rows refer to each other by enumerator instead of store identifier: a product carries its
 * vendor's position in VENDORS, and a rule carries its product's position in PRODUCTS. The seeder
 * therefore inserts vendors first, then products, then rules, and at each stage swaps the position
 * for the identifier the store gave that row. The two arrays are visible to other code, while the
 * rule array stays private and is reached through Rules().
 */
#include "suite/sampledata/sample_tables.h"

#include "inventory/store/records.h"

namespace sampledata {

// Row order must follow enum Vendor, because AddVendors keeps the identifier of row v in ids[v]
// and AddProducts reads contact and address from VENDORS[entry.vendor]. QUILLMARK is 4, for
// instance, so Quillmark must be the fifth row. The bound rejects a surplus row at compile time,
// but a missing one leaves a last entry of null pointers, and two swapped rows compile and give
// products the wrong vendor. The header's extern declaration gives this const array external
// linkage; without it the array would be local to this source.
const VendorEntry VENDORS[VENDOR_COUNT] = {
    {"Larkspur Software", "Customer Service", "Larkspur Hill, Brindleton",
     "Compilers and the Quadrant and Tabletop line."},
    {"Northgate Systems", "Sales Information Center", "1 Northgate Way, Quarrow",
     "Operating systems, office applications and development tools.\r\nSite agreement."},
    {"Meshwell Networks", "Technical Support", "Pennyfold", "Network client software."},
    {"Keelhaul Utilities", "Customer Service", "Harbour Row, Saltmere",
     "Disk tools and virus protection."},
    {"Quillmark Corporation", "Customer Support", "Inkwell Street, Vellum Falls",
     "Word processing, DOS and Windows."},
    {"Tamarind Development", "Customer Service", "Tamarind Park, Elmsworth Vale",
     "Spreadsheets and Tamarind Writer."},
    {"Galleypress Inc.", "Customer Relations", "Galley Lane, Printwell", "Desktop publishing."},
    {"Copperfield Software", "Sales", "Copper Court, Tinbridge", "Copperfield Toolkit."},
    {"Brightslide Publishing", "Customer Service", "Lantern Square, Glimmerton",
     "Presentation graphics."},
    {"Ledgerline", "Customer Service", "Counting House, Abacus Green",
     "Personal and small-business finance."},
    {"Dialtone Devices", "Technical Support", "Relay Road, Wirefield",
     "Modems and communications software."},
    {"Faxhollow Technology", "Sales", "Hollow Mill, Papermoor", "Fax software."},
};

// Row order must follow enum Product in the same way, since AddRules looks up productIds by the
// enumerator in each rule. NGBASIC is 9, so the NGB.EXE and NGBRUN30.DLL rules get the identifier
// stored for row 9, Northgate Basic 3.0. A product inserted in the middle needs its enumerator at
// the same place. Contact and address have no column here because the seeder copies them from the
// vendor's row. A product without notes has an empty string, not null.
const ProductEntry PRODUCTS[PRODUCT_COUNT] = {
    {"Larkspur C++ 3.1", "Programming", "DOS", LARKSPUR, "Development workstations only."},
    {"Larkspur Pascal 7.0", "Programming", "DOS", LARKSPUR, ""},
    {"Quadrant Spreadsheet 4.0", "Spreadsheet", "DOS", LARKSPUR, "Sales department."},
    {"Tabletop Database 4.0", "Database", "DOS", LARKSPUR, "Customer database."},
    {"Northgate Windowing 3.1", "Operating System", "Windows", NORTHGATE, "Standard desktop."},
    {"Northgate DOS 5.0", "Operating System", "DOS", NORTHGATE, "To be upgraded to 6.2."},
    {"Northgate DOS 6.2", "Operating System", "DOS", NORTHGATE, "Standard desktop."},
    {"Northgate Write 2.0", "Word Processing", "Windows", NORTHGATE, ""},
    {"Northgate Calc 4.0", "Spreadsheet", "Windows", NORTHGATE, "Accounting department."},
    {"Northgate Basic 3.0", "Programming", "Windows", NORTHGATE,
     "The run-time library is installed with the applications built with it."},
    {"Meshwell Client 1.1", "Network", "NetWare", MESHWELL, "Every networked workstation."},
    {"Keelhaul Disk Tools 7.0", "Utility", "DOS", KEELHAUL, ""},
    {"Keelhaul VirusGuard 3.0", "Utility", "DOS", KEELHAUL, "Definitions updated monthly."},
    {"Quill 5.1", "Word Processing", "DOS", QUILLMARK, ""},
    {"Quill for Windows 5.2", "Word Processing", "Windows", QUILLMARK, ""},
    {"Tamarind Sheets 2.4", "Spreadsheet", "DOS", TAMARIND, ""},
    {"Tamarind Writer 3.0", "Word Processing", "Windows", TAMARIND, ""},
    {"Galley Layout 4.0", "Graphics", "Windows", GALLEYPRESS, "Marketing newsletter."},
    {"Copperfield Toolkit 8.0", "Utility", "DOS", COPPERFIELD, ""},
    {"Brightslide Charts 3.0", "Graphics", "DOS", BRIGHTSLIDE, ""},
    {"Ledgerline Home 6.0", "Accounting", "DOS", LEDGERLINE, ""},
    {"Dialtone Terminal 1.0", "Communications", "Windows", DIALTONE, ""},
    {"Faxhollow Desk 3.0", "Communications", "Windows", FAXHOLLOW, "Shared fax modem."},
};

namespace {

// Every file of the sample tree is recognised by name. Where two products
// ship files of one name (the two DOS versions' COMMAND.COM and MEM.EXE, the
// two Q.EXE), the rules tell them apart by date.
const RuleEntry RULES[] = {
    {NGDOS5, "COMMAND", "COM", RULEFLAG::DATE_FROM, "1991-04-09", nullptr, 0, 0},
    {NGDOS6, "COMMAND", "COM", RULEFLAG::DATE_FROM | RULEFLAG::DATE_TO, "1993-09-01", "1993-12-31",
     0, 0},
    {NGDOS5, "MEM", "EXE", RULEFLAG::DATE_FROM, "1991-04-09", nullptr, 0, 0},
    {NGDOS6, "MEM", "EXE", RULEFLAG::DATE_FROM | RULEFLAG::DATE_TO, "1993-09-01", "1993-12-31", 0,
     0},
    {QUADRANT, "Q", "EXE", RULEFLAG::DATE_FROM, "1992-05-28", nullptr, 0, 0},
    {LEDGER, "Q", "EXE", RULEFLAG::DATE_FROM, "1992-09-15", nullptr, 0, 0},
    {LARKCPP, "LC", "EXE", 0, nullptr, nullptr, 0, 0},
    {LARKCPP, "LCC", "EXE", 0, nullptr, nullptr, 0, 0},
    {LARKCPP, "LLINK", "EXE", 0, nullptr, nullptr, 0, 0},
    {LARKPASCAL, "LPAS", "EXE", 0, nullptr, nullptr, 0, 0},
    {LARKPASCAL, "LPC", "EXE", 0, nullptr, nullptr, 0, 0},
    {TABLETOP, "TABLETOP", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGWINDOWS, "NGW", "COM", 0, nullptr, nullptr, 0, 0},
    {NGWINDOWS, "NGSHELL", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGWINDOWS, "NGKRNL", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGWINDOWS, "NGUSER", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGWINDOWS, "NGGDI", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGDOS5, "EDIT", "COM", 0, nullptr, nullptr, 0, 0},
    {NGDOS6, "DEFRAG", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGWRITE, "NGWRITE", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGCALC, "NGCALC", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGBASIC, "NGB", "EXE", 0, nullptr, nullptr, 0, 0},
    {NGBASIC, "NGBRUN30", "DLL", 0, nullptr, nullptr, 0, 0},
    {MESHCLIENT, "MESHNET", "EXE", 0, nullptr, nullptr, 0, 0},
    {MESHCLIENT, "MESHODI", "COM", 0, nullptr, nullptr, 0, 0},
    {MESHCLIENT, "MESHLSL", "COM", 0, nullptr, nullptr, 0, 0},
    {KEELTOOLS, "KEEL", "EXE", 0, nullptr, nullptr, 0, 0},
    {KEELTOOLS, "KDD", "EXE", 0, nullptr, nullptr, 0, 0},
    {KEELTOOLS, "KSPEED", "EXE", 0, nullptr, nullptr, 0, 0},
    {KEELGUARD, "KGUARD", "EXE", 0, nullptr, nullptr, 0, 0},
    {QUILLDOS, "QUILL", "EXE", 0, nullptr, nullptr, 0, 0},
    {QUILLWIN, "QUILLWIN", "EXE", 0, nullptr, nullptr, 0, 0},
    {TAMSHEET, "TSHEET", "EXE", 0, nullptr, nullptr, 0, 0},
    {TAMWRITER, "TWRITER", "EXE", 0, nullptr, nullptr, 0, 0},
    {GALLEY, "GALLEY", "EXE", 0, nullptr, nullptr, 0, 0},
    {COPPERKIT, "CFSHELL", "EXE", 0, nullptr, nullptr, 0, 0},
    {COPPERKIT, "CFBACKUP", "EXE", 0, nullptr, nullptr, 0, 0},
    {BRIGHTCHART, "BCHART", "EXE", 0, nullptr, nullptr, 0, 0},
    {DIALTERM, "DIALTERM", "EXE", 0, nullptr, nullptr, 0, 0},
    {FAXDESK, "FAXDESK", "EXE", 0, nullptr, nullptr, 0, 0},
};

}  // namespace

// The order must not change between calls: Prepare builds one record per entry, and AddRules later
// pairs record i with entry i of a second call to find its product. In each row the flags decide
// which dates count. PrepareRule parses dateFrom only under DATE_FROM and dateTo only under
// DATE_TO, so a date without its flag is ignored, and a flagged date that is null or does not
// parse ends the seeding with SAMPLE_BADTABLE.
std::span<const RuleEntry> Rules() {
    // The span takes its length from the array type, so a new rule needs no count kept in step. It
    // refers to static storage and copies nothing, so callers may keep it.
    return RULES;
}

}  // namespace sampledata
