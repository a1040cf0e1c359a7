#include "suite/sampledata/sample_tables.h"

#include <string_view>

#include "inventory/store/records.h"

namespace sampledata {

const VendorEntry VENDORS[VENDOR_COUNT] = {
    {"Borland International", "Customer Service", "Scotts Valley, California",
     "Compilers and the Quattro Pro and Paradox line."},
    {"Microsoft Corporation", "Sales Information Center", "Redmond, Washington",
     "Operating systems, Office applications and development tools.\r\nSelect agreement."},
    {"Novell, Inc.", "Technical Support", "Provo, Utah", "Network operating system and clients."},
    {"Symantec Corporation", "Customer Service", "Cupertino, California",
     "Norton utilities and anti-virus."},
    {"WordPerfect Corporation", "Customer Support", "Orem, Utah",
     "Word processing, DOS and Windows."},
    {"Lotus Development", "Customer Service", "Cambridge, Massachusetts",
     "Spreadsheets and Ami Pro."},
    {"Aldus Corporation", "Customer Relations", "Seattle, Washington", "Desktop publishing."},
    {"Central Point Software", "Sales", "Beaverton, Oregon", "PC Tools."},
    {"Software Publishing Corporation", "Customer Service", "Mountain View, California",
     "Presentation graphics."},
    {"Intuit", "Customer Service", "Menlo Park, California",
     "Personal and small-business finance."},
    {"Hayes Microcomputer Products", "Technical Support", "Norcross, Georgia",
     "Modems and communications software."},
    {"Delrina Technology", "Sales", "Toronto, Ontario", "Fax software."},
};

const ProductEntry PRODUCTS[PRODUCT_COUNT] = {
    {"Borland C++ 3.1", "Programming", "DOS", BORLAND, "Development workstations only."},
    {"Turbo Pascal 7.0", "Programming", "DOS", BORLAND, ""},
    {"Quattro Pro 4.0", "Spreadsheet", "DOS", BORLAND, "Sales department."},
    {"Paradox 4.0", "Database", "DOS", BORLAND, "Customer database."},
    {"Microsoft Windows 3.1", "Operating System", "Windows", MICROSOFT, "Standard desktop."},
    {"MS-DOS 5.0", "Operating System", "DOS", MICROSOFT, "To be upgraded to 6.2."},
    {"MS-DOS 6.2", "Operating System", "DOS", MICROSOFT, "Standard desktop."},
    {"Microsoft Word for Windows 2.0", "Word Processing", "Windows", MICROSOFT, ""},
    {"Microsoft Excel 4.0", "Spreadsheet", "Windows", MICROSOFT, "Accounting department."},
    {"Microsoft Visual Basic 3.0", "Programming", "Windows", MICROSOFT,
     "The run-time library is installed with the applications built with it."},
    {"NetWare DOS Requester 1.1", "Network", "NetWare", NOVELL, "Every networked workstation."},
    {"Norton Utilities 7.0", "Utility", "DOS", SYMANTEC, ""},
    {"Norton AntiVirus 3.0", "Utility", "DOS", SYMANTEC, "Definitions updated monthly."},
    {"WordPerfect 5.1", "Word Processing", "DOS", WORDPERFECT, ""},
    {"WordPerfect for Windows 5.2", "Word Processing", "Windows", WORDPERFECT, ""},
    {"Lotus 1-2-3 Release 2.4", "Spreadsheet", "DOS", LOTUS, ""},
    {"Ami Pro 3.0", "Word Processing", "Windows", LOTUS, ""},
    {"Aldus PageMaker 4.0", "Graphics", "Windows", ALDUS, "Marketing newsletter."},
    {"PC Tools 8.0", "Utility", "DOS", CENTRALPOINT, ""},
    {"Harvard Graphics 3.0", "Graphics", "DOS", SPC, ""},
    {"Quicken 6.0", "Accounting", "DOS", INTUIT, ""},
    {"Smartcom for Windows 1.0", "Communications", "Windows", HAYES, ""},
    {"WinFax PRO 3.0", "Communications", "Windows", DELRINA, "Shared fax modem."},
};

namespace {

constexpr BYTE A = ATTR_ARCHIVE;
constexpr BYTE RA = ATTR_READONLY | ATTR_ARCHIVE;

const FileEntry FILES[] = {
    {BORLANDCPP, "C:\\BC\\BIN", "BC", "EXE", 1189376, "1992-06-10", "03:10:00", A},
    {BORLANDCPP, "C:\\BC\\BIN", "BCC", "EXE", 606474, "1992-06-10", "03:10:00", A},
    {BORLANDCPP, "C:\\BC\\BIN", "TLINK", "EXE", 138220, "1992-06-10", "03:10:00", A},
    {TURBOPASCAL, "C:\\TP\\BIN", "TURBO", "EXE", 396576, "1992-10-27", "07:00:00", A},
    {TURBOPASCAL, "C:\\TP\\BIN", "TPC", "EXE", 94592, "1992-10-27", "07:00:00", A},
    {QUATTROPRO, "C:\\QPRO", "Q", "EXE", 334726, "1992-05-28", "04:00:00", A},
    {PARADOX, "C:\\PDOX40", "PARADOX", "EXE", 484110, "1992-12-14", "04:00:00", A},
    {WINDOWS31, "C:\\WINDOWS", "WIN", "COM", 50904, "1992-03-10", "03:10:00", A},
    {WINDOWS31, "C:\\WINDOWS", "PROGMAN", "EXE", 115312, "1992-03-10", "03:10:00", A},
    {WINDOWS31, "C:\\WINDOWS\\SYSTEM", "KRNL386", "EXE", 75490, "1992-03-10", "03:10:00", A},
    {WINDOWS31, "C:\\WINDOWS\\SYSTEM", "USER", "EXE", 264016, "1992-03-10", "03:10:00", A},
    {WINDOWS31, "C:\\WINDOWS\\SYSTEM", "GDI", "EXE", 220800, "1992-03-10", "03:10:00", A},
    {MSDOS50, "C:\\", "COMMAND", "COM", 47845, "1991-04-09", "05:00:00", A},
    {MSDOS50, "C:\\DOS", "EDIT", "COM", 413, "1991-04-09", "05:00:00", A},
    {MSDOS50, "C:\\DOS", "MEM", "EXE", 39818, "1991-04-09", "05:00:00", A},
    {MSDOS62, "C:\\", "COMMAND", "COM", 54619, "1993-09-30", "06:20:00", A},
    {MSDOS62, "C:\\DOS", "MEM", "EXE", 32502, "1993-09-30", "06:20:00", A},
    {MSDOS62, "C:\\DOS", "DEFRAG", "EXE", 75033, "1993-09-30", "06:20:00", A},
    {WINWORD, "C:\\WINWORD", "WINWORD", "EXE", 1208480, "1991-10-28", "02:00:00", A},
    {EXCEL, "C:\\EXCEL", "EXCEL", "EXE", 2239216, "1992-04-01", "04:00:00", A},
    {VISUALBASIC, "C:\\VB", "VB", "EXE", 1045664, "1993-05-12", "03:00:00", A},
    {VISUALBASIC, "C:\\WINDOWS\\SYSTEM", "VBRUN300", "DLL", 398416, "1993-05-12", "03:00:00", RA},
    {NETWARECLIENT, "C:\\NWCLIENT", "VLM", "EXE", 43286, "1993-11-10", "11:11:00", A},
    {NETWARECLIENT, "C:\\NWCLIENT", "IPXODI", "COM", 40477, "1993-11-10", "11:11:00", A},
    {NETWARECLIENT, "C:\\NWCLIENT", "LSL", "COM", 18756, "1993-11-10", "11:11:00", A},
    {NORTONUTIL, "C:\\NU", "NORTON", "EXE", 164016, "1993-03-01", "07:00:00", A},
    {NORTONUTIL, "C:\\NU", "NDD", "EXE", 358912, "1993-03-01", "07:00:00", A},
    {NORTONUTIL, "C:\\NU", "SPEEDISK", "EXE", 265216, "1993-03-01", "07:00:00", A},
    {NORTONAV, "C:\\NAV", "NAV", "EXE", 319504, "1993-10-15", "03:00:00", A},
    {WORDPERFECT51, "C:\\WP51", "WP", "EXE", 251904, "1990-11-08", "12:00:00", A},
    {WPWIN, "C:\\WPWIN", "WPWIN", "EXE", 1363968, "1992-08-06", "12:00:00", A},
    {LOTUS123, "C:\\123R24", "123", "EXE", 153088, "1992-08-21", "02:40:00", A},
    {AMIPRO, "C:\\AMIPRO", "AMIPRO", "EXE", 1107456, "1992-11-05", "03:00:00", A},
    {PAGEMAKER, "C:\\PM4", "PM4", "EXE", 1421168, "1991-04-16", "04:00:00", A},
    {PCTOOLS, "C:\\PCTOOLS", "PCSHELL", "EXE", 366432, "1992-06-01", "08:00:00", A},
    {PCTOOLS, "C:\\PCTOOLS", "CPBACKUP", "EXE", 397040, "1992-06-01", "08:00:00", A},
    {HARVARD, "C:\\HG3", "HG", "EXE", 577536, "1991-09-23", "03:00:00", A},
    {QUICKEN, "C:\\QUICKEN", "Q", "EXE", 181408, "1992-09-15", "06:00:00", A},
    {SMARTCOM, "C:\\SCWIN", "SCWIN", "EXE", 512384, "1992-02-11", "01:00:00", A},
    {WINFAX, "C:\\WINFAX", "WINFAX", "EXE", 356352, "1993-01-20", "03:00:00", A},
};

const WorkstationEntry WORKSTATIONS[] = {
    {101, "ACCT-01", {MSDOS50, WINDOWS31, EXCEL, QUICKEN, LOTUS123, NETWARECLIENT, WINFAX}},
    {102,
     "DEV-01",
     {MSDOS62, WINDOWS31, BORLANDCPP, TURBOPASCAL, VISUALBASIC, PARADOX, NORTONUTIL,
      NETWARECLIENT}},
    {103,
     "OFFICE-01",
     {MSDOS62, WINDOWS31, WINWORD, AMIPRO, WPWIN, PAGEMAKER, NORTONAV, NETWARECLIENT, WINFAX}},
    {104, "SALES-01", {MSDOS50, WINDOWS31, WORDPERFECT51, QUATTROPRO, HARVARD, PCTOOLS, SMARTCOM}},
};

// The two DOS versions ship files of the same names; the rules tell their
// COMMAND.COM apart by date, and Quattro Pro's Q.EXE from Quicken's by size.
const RuleEntry RULES[] = {
    {MSDOS50, "COMMAND", "COM", RULEFLAG::DATE_FROM, "1991-04-09", nullptr, 0, 0},
    {MSDOS62, "COMMAND", "COM", RULEFLAG::DATE_FROM | RULEFLAG::DATE_TO, "1993-09-01", "1993-12-31",
     0, 0},
    {QUATTROPRO, "Q", "EXE", RULEFLAG::SIZE_FROM | RULEFLAG::SIZE_TO, nullptr, nullptr, 300000,
     400000},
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
std::span<const WorkstationEntry> Workstations() {
    return WORKSTATIONS;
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
