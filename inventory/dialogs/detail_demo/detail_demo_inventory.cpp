#include "inventory/dialogs/detail_demo/detail_demo_inventory.h"

#include "inventory/ops/dbfunc.h"
#include "inventory/store/cursor.h"

// The operations reach the store through this module variable; the demo
// program has no invmaint module state of its own to hold it.
HANDLE USMGTCOMMHANDLE = 0;

namespace {

constexpr char kTitle[] = "Brightline Paint 3.1";
constexpr char kVendor[] = "Brightline Software";

// 1993-06-21 and 09:15:00 as DOS directory values.
constexpr DWORD kDate = (13u << 9) | (6u << 5) | 21u;
constexpr DWORD kTime = (9u << 11) | (15u << 5);

struct DemoFile {
    const char* name;
    const char* ext;
    DWORD size;
    BYTE attr;
};

constexpr DemoFile kFiles[] = {
    {"BLPAINT", "EXE", 412672, 0x20}, {"BLPAINT", "HLP", 98304, 0x20},
    {"BLFILTER", "DLL", 65536, 0x21}, {"BLPAINT", "INI", 1024, 0x20},
    {"README", "", 4096, 0x01},       {"SETUP", "EXE", 52224, 0x20},
};

template <typename CURSOR, typename FILL>
DWORD Insert(WORD& status, FILL fill) {
    CURSOR cursor(USMGTCOMMHANDLE, 0);
    cursor.Rec() = {};
    fill(cursor.Rec());
    WORD s = cursor.Call(KV_INSERT);
    if (status == KV_OK) {
        status = s;
    }
    return cursor.Rec().ID;
}

// The demo records already stored, found by their product title, vendor
// name and the first file's name; 0 for what is not there.
template <typename CURSOR, typename FILL>
DWORD Find(WORD key, FILL fill) {
    CURSOR cursor(USMGTCOMMHANDLE, key);
    cursor.Rec() = {};
    fill(cursor.Rec());
    return cursor.Call(KV_GETEQUAL) == KV_OK ? cursor.Rec().ID : 0;
}

DETAILDEMOIDS FindDemo() {
    DETAILDEMOIDS ids;
    ids.PRODUCT = Find<PROD_CURSOR>(1, [](PROD_RECORD& r) { SETFIELDTEXT(r.TITLE, kTitle); });
    ids.VENDOR = Find<VEND_CURSOR>(1, [](VEND_RECORD& r) { SETFIELDTEXT(r.NAME, kVendor); });
    ids.FILE = Find<FILE_CURSOR>(3, [](FILE_RECORD& r) { SETFIELDTEXT(r.NAME, kFiles[0].name); });
    return ids;
}

}  // namespace

WORD SEEDDETAILDEMO(HANDLE comm, DETAILDEMOIDS& ids) {
    USMGTCOMMHANDLE = comm;
    ids = FindDemo();
    if (ids.PRODUCT != 0) {
        return KV_OK;  // a store seeded before: the pages show what it holds now
    }
    WORD status = KV_OK;
    ids.PRODUCT = Insert<PROD_CURSOR>(status, [](PROD_RECORD& r) {
        SETFIELDTEXT(r.TITLE, kTitle);
        SETFIELDTEXT(r.CATEGORY, "Graphics");
        SETFIELDTEXT(r.PLATFORM, "Windows");
        SETFIELDTEXT(r.CONTACT, "Design studio, ext. 214");
        SETFIELDTEXT(r.ADDRESS, "Brightline Software\r\n14 Kiln Yard\r\nMarlow Bridge");
        SETFIELDTEXT(r.NOTES, "Twelve seat licence, renewed each March.");
    });
    ids.VENDOR = Insert<VEND_CURSOR>(status, [](VEND_RECORD& r) {
        SETFIELDTEXT(r.NAME, kVendor);
        SETFIELDTEXT(r.CONTACT, "Order desk");
        SETFIELDTEXT(r.ADDRESS, "14 Kiln Yard\r\nMarlow Bridge");
    });
    for (const DemoFile& f : kFiles) {
        DWORD id = Insert<FILE_CURSOR>(status, [&f](FILE_RECORD& r) {
            SETFIELDTEXT(r.NAME, f.name);
            SETFIELDTEXT(r.EXT, f.ext);
            r.DATE = kDate;
            r.TIME = kTime;
            r.SIZE = f.size;
            r.ATTR = f.attr;
        });
        if (ids.FILE == 0) {
            ids.FILE = id;
        }
    }
    // Rules recognise the product's own program, help and filter files, by
    // their date and size, on every workstation.
    for (int i = 0; i < 3 && status == KV_OK; ++i) {
        RULE_RECORD rule{};
        rule.PROD_ID = ids.PRODUCT;
        SETFIELDTEXT(rule.NAME, kFiles[i].name);
        SETFIELDTEXT(rule.EXT, kFiles[i].ext);
        rule.FLAGS = RULEFLAG::DATE_FROM | RULEFLAG::SIZE_FROM;
        rule.DATE_FROM = kDate;
        rule.SIZE_FROM = kFiles[i].size;
        status = ADD_RULE(rule);
    }
    return status;
}
