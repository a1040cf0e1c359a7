/*
 * Fills a store that has no product yet from fixed tables of products, vendors and files, then
 * links five of the files to one product. Each row goes through INSERT, which hands back the
 * cursor's record so that its ID can be collected for the links written last. A single status runs
 * through the inserts and keeps the first failure; later rows are still tried after one.
 */
#include "inventory/dialogs/demo/demo_inventory.h"

#include <vector>

#include "inventory/store/cursor.h"

namespace {

struct DEMOPRODUCT {
    const char* TITLE;
    const char* CATEGORY;
    const char* PLATFORM;
    const char* CONTACT;
};

// The links pick their product by position, so row 1 has to stay Brightline Paint.
constexpr DEMOPRODUCT PRODUCTS[] = {
    {"Abacus Ledger 2.0", "Accounting", "DOS", "Accounts desk"},
    {"Brightline Paint 3.1", "Graphics", "Windows", "Design studio"},
    {"Cobalt Terminal 1.4", "Communications", "DOS", "Help desk"},
    {"Driftwood Database 4.0", "Database", "DOS", "Records office"},
    {"Emberglow Spreadsheet 2.2", "Spreadsheet", "Windows", "Finance"},
    {"Fernhill Writer 5.0", "Word Processing", "Windows", "Typing pool"},
    {"Granite Network Client 1.1", "Network", "NetWare", "Network team"},
    {"Harbour Backup 3.0", "Utility", "DOS", "Help desk"},
    {"Inkwell Publisher 1.5", "Graphics", "Windows", "Marketing"},
    {"Juniper Project Planner", "Project Management", "Windows", "Planning office"},
    {"Kestrel Compiler 6.0", "Programming", "DOS", "Development"},
    {"Lantern Virus Guard 2.1", "Utility", "DOS", "Help desk"},
    {"Meadow Tutor 1.0", "Education", "Windows", "Training"},
    {"Northstar Chess", "Entertainment", "Windows", ""},
    {"Orchid Office Suite 1.2", "Integrated Software", "Windows", "Purchasing"},
    {"Pebble Disk Tools 4.2", "Utility", "DOS", "Help desk"},
};

constexpr const char* VENDORS[] = {
    "Amberfield Software", "Bluewater Systems", "Copperleaf Inc.",
    "Dunmore Data Works",  "Elmstead Labs",     "Foxglove Publishing",
};

struct DEMOFILE {
    const char* NAME;
    const char* EXT;
    DWORD SIZE;
    BYTE ATTR;
};

// Positions count here too: rows 0 to 3 and 6 are the ones linked below.
constexpr DEMOFILE FILES[] = {
    {"BLPAINT", "EXE", 412672, 0x20}, {"BLPAINT", "HLP", 98304, 0x20},
    {"BLFILTER", "DLL", 65536, 0x21}, {"BLPAINT", "INI", 1024, 0x20},
    {"LEDGER", "EXE", 231424, 0x20},  {"LEDGER", "OVL", 88064, 0x20},
    {"README", "", 4096, 0x01},       {"SETUP", "EXE", 52224, 0x20},
    {"SETUP", "INF", 2048, 0x20},     {"TERMINAL", "EXE", 133120, 0x20},
};

// 1993-06-21 and 09:15:00 as DOS directory values.
constexpr DWORD FILEDATE = (13u << 9) | (6u << 5) | 21u;
// The date counts years from 1980, so 13 stands for 1993 and the value is 6869. The time comes to
// 18912; its low five bits hold seconds in steps of two and stay 0.
constexpr DWORD FILETIME = (9u << 11) | (15u << 5);

// Inserts the record `fill` makes; keeps the first failure in `status`.
template <typename CURSOR, typename FILL>
auto INSERT(HANDLE comm, WORD& status, FILL fill) {
    CURSOR cursor(comm, 0);
    cursor.Rec() = {};
    fill(cursor.Rec());
    WORD s = cursor.Call(KV_INSERT);
    // Once a failure is held, a later KV_OK cannot overwrite it.
    if (status == KV_OK) {
        status = s;
    }
    // With a plain auto return type this is a copy, which outlives the local cursor.
    return cursor.Rec();
}

}  // namespace

WORD SEEDDEMOINVENTORY(HANDLE comm) {
    {
        // One product is enough to skip all seeding, even where vendors or files are missing. The
        // block ends the probe cursor before the inserts begin.
        PROD_CURSOR probe(comm, 0);
        if (probe.Call(KV_GETFIRST) == KV_OK) {
            return KV_OK;
        }
    }
    WORD status = KV_OK;
    std::vector<DWORD> products, files;
    for (const DEMOPRODUCT& p : PRODUCTS) {
        // The ID is pushed even when the insert failed, which keeps the vector index equal to the
        // table row.
        products.push_back(INSERT<PROD_CURSOR>(comm, status, [&](PROD_RECORD& r) {
                               SETFIELDTEXT(r.TITLE, p.TITLE);
                               SETFIELDTEXT(r.CATEGORY, p.CATEGORY);
                               SETFIELDTEXT(r.PLATFORM, p.PLATFORM);
                               SETFIELDTEXT(r.CONTACT, p.CONTACT);
                           }).ID);
    }
    for (const char* name : VENDORS) {
        // No link names a vendor, so the returned record is dropped.
        INSERT<VEND_CURSOR>(comm, status, [&](VEND_RECORD& r) { SETFIELDTEXT(r.NAME, name); });
    }
    for (const DEMOFILE& f : FILES) {
        files.push_back(INSERT<FILE_CURSOR>(comm, status, [&](FILE_RECORD& r) {
                            SETFIELDTEXT(r.NAME, f.NAME);
                            SETFIELDTEXT(r.EXT, f.EXT);
                            r.DATE = FILEDATE;
                            r.TIME = FILETIME;
                            r.SIZE = f.SIZE;
                            r.ATTR = f.ATTR;
                        }).ID);
    }
    // Brightline Paint installs its four files and the shared README.
    for (int file : {0, 1, 2, 3, 6}) {
        INSERT<LINK_CURSOR>(comm, status, [&](LINK_RECORD& r) {
            r.TYPE = LINK_TYPE_FILE;
            r.ITEM_ID = files[file];
            r.PROD_ID = products[1];
        });
    }
    return status;
}
