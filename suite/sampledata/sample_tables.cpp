#include "suite/sampledata/sample_tables.h"

#include <string_view>

#include "inventory/store/records.h"

namespace sampledata {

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

constexpr BYTE A = ATTR_ARCHIVE;
constexpr BYTE RA = ATTR_READONLY | ATTR_ARCHIVE;

const FileEntry FILES[] = {
    {LARKCPP, "C:\\LARK\\BIN", "LC", "EXE", 1189376, "1992-06-10", "03:10:00", A},
    {LARKCPP, "C:\\LARK\\BIN", "LCC", "EXE", 606474, "1992-06-10", "03:10:00", A},
    {LARKCPP, "C:\\LARK\\BIN", "LLINK", "EXE", 138220, "1992-06-10", "03:10:00", A},
    {LARKPASCAL, "C:\\LPAS\\BIN", "LPAS", "EXE", 396576, "1992-10-27", "07:00:00", A},
    {LARKPASCAL, "C:\\LPAS\\BIN", "LPC", "EXE", 94592, "1992-10-27", "07:00:00", A},
    {QUADRANT, "C:\\QUADRANT", "Q", "EXE", 334726, "1992-05-28", "04:00:00", A},
    {TABLETOP, "C:\\TABLETOP", "TABLETOP", "EXE", 484110, "1992-12-14", "04:00:00", A},
    {NGWINDOWS, "C:\\NGWIN", "NGW", "COM", 50904, "1992-03-10", "03:10:00", A},
    {NGWINDOWS, "C:\\NGWIN", "NGSHELL", "EXE", 115312, "1992-03-10", "03:10:00", A},
    {NGWINDOWS, "C:\\NGWIN\\SYSTEM", "NGKRNL", "EXE", 75490, "1992-03-10", "03:10:00", A},
    {NGWINDOWS, "C:\\NGWIN\\SYSTEM", "NGUSER", "EXE", 264016, "1992-03-10", "03:10:00", A},
    {NGWINDOWS, "C:\\NGWIN\\SYSTEM", "NGGDI", "EXE", 220800, "1992-03-10", "03:10:00", A},
    {NGDOS5, "C:\\", "COMMAND", "COM", 47845, "1991-04-09", "05:00:00", A},
    {NGDOS5, "C:\\DOS", "EDIT", "COM", 413, "1991-04-09", "05:00:00", A},
    {NGDOS5, "C:\\DOS", "MEM", "EXE", 39818, "1991-04-09", "05:00:00", A},
    {NGDOS6, "C:\\", "COMMAND", "COM", 54619, "1993-09-30", "06:20:00", A},
    {NGDOS6, "C:\\DOS", "MEM", "EXE", 32502, "1993-09-30", "06:20:00", A},
    {NGDOS6, "C:\\DOS", "DEFRAG", "EXE", 75033, "1993-09-30", "06:20:00", A},
    {NGWRITE, "C:\\NGWRITE", "NGWRITE", "EXE", 1208480, "1991-10-28", "02:00:00", A},
    {NGCALC, "C:\\NGCALC", "NGCALC", "EXE", 2239216, "1992-04-01", "04:00:00", A},
    {NGBASIC, "C:\\NGBASIC", "NGB", "EXE", 1045664, "1993-05-12", "03:00:00", A},
    {NGBASIC, "C:\\NGWIN\\SYSTEM", "NGBRUN30", "DLL", 398416, "1993-05-12", "03:00:00", RA},
    {MESHCLIENT, "C:\\MESHNET", "MESHNET", "EXE", 43286, "1993-11-10", "11:11:00", A},
    {MESHCLIENT, "C:\\MESHNET", "MESHODI", "COM", 40477, "1993-11-10", "11:11:00", A},
    {MESHCLIENT, "C:\\MESHNET", "MESHLSL", "COM", 18756, "1993-11-10", "11:11:00", A},
    {KEELTOOLS, "C:\\KEEL", "KEEL", "EXE", 164016, "1993-03-01", "07:00:00", A},
    {KEELTOOLS, "C:\\KEEL", "KDD", "EXE", 358912, "1993-03-01", "07:00:00", A},
    {KEELTOOLS, "C:\\KEEL", "KSPEED", "EXE", 265216, "1993-03-01", "07:00:00", A},
    {KEELGUARD, "C:\\KGUARD", "KGUARD", "EXE", 319504, "1993-10-15", "03:00:00", A},
    {QUILLDOS, "C:\\QUILL", "QUILL", "EXE", 251904, "1990-11-08", "12:00:00", A},
    {QUILLWIN, "C:\\QUILLWIN", "QUILLWIN", "EXE", 1363968, "1992-08-06", "12:00:00", A},
    {TAMSHEET, "C:\\TSHEET", "TSHEET", "EXE", 153088, "1992-08-21", "02:40:00", A},
    {TAMWRITER, "C:\\TWRITER", "TWRITER", "EXE", 1107456, "1992-11-05", "03:00:00", A},
    {GALLEY, "C:\\GALLEY", "GALLEY", "EXE", 1421168, "1991-04-16", "04:00:00", A},
    {COPPERKIT, "C:\\COPPER", "CFSHELL", "EXE", 366432, "1992-06-01", "08:00:00", A},
    {COPPERKIT, "C:\\COPPER", "CFBACKUP", "EXE", 397040, "1992-06-01", "08:00:00", A},
    {BRIGHTCHART, "C:\\BCHART", "BCHART", "EXE", 577536, "1991-09-23", "03:00:00", A},
    {LEDGER, "C:\\LEDGER", "Q", "EXE", 181408, "1992-09-15", "06:00:00", A},
    {DIALTERM, "C:\\DIALTERM", "DIALTERM", "EXE", 512384, "1992-02-11", "01:00:00", A},
    {FAXDESK, "C:\\FAXDESK", "FAXDESK", "EXE", 356352, "1993-01-20", "03:00:00", A},
};

// Every file of the sample is recognised by name. Where two products ship
// files of one name (the two DOS versions' COMMAND.COM and MEM.EXE, the two
// Q.EXE), the rules tell them apart by date.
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

// FNV-1a over the bytes of a text.
DWORD Fnv1a(DWORD hash, std::string_view text) {
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

}  // namespace

std::span<const FileEntry> Files() {
    return FILES;
}
// The sample's workstations are imported from the sample tree (tree/), as
// an administrator imports a workstation's scan; seeding adds none.
std::span<const WorkstationEntry> Workstations() {
    return {};
}
std::span<const RuleEntry> Rules() {
    return RULES;
}

DWORD SampleChecksum(const FileEntry& file) {
    DWORD hash = Fnv1a(2166136261u, file.name);
    hash = Fnv1a(hash, ".");
    hash = Fnv1a(hash, file.ext);
    for (int shift = 0; shift < 32; shift += 8) {
        hash = (hash ^ ((file.size >> shift) & 0xFF)) * 16777619u;
    }
    return hash;
}

}  // namespace sampledata
