// The seven record sets of the software inventory: record layouts, key
// areas, transfer blocks and the byte ranges from which every key value is
// taken. These layouts are the wire format between invmaint and the store;
// every size and offset below is fixed and checked.
//
// Integers are little-endian, records packed. A text field of n bytes holds
// a NUL-terminated string of at most n - 1 Windows ANSI characters; the bytes
// after the terminator are not significant (see fieldtext.h for bounded
// access). Identifiers are 32-bit, assigned by the store on insert of ID 0;
// 0 never names a stored record.
#pragma once

#include <cstddef>

#include "inventory/store/fieldtext.h"
#include "platform/base/win16types.h"

// Set numbers: the high byte of the open and close codes.
constexpr WORD PATH_SET = 1;
constexpr WORD FILE_SET = 2;
constexpr WORD PROD_SET = 3;
constexpr WORD VEND_SET = 4;
constexpr WORD WKST_SET = 5;
constexpr WORD LINK_SET = 6;
constexpr WORD RULE_SET = 11;

// LINK_RECORD.TYPE values.
constexpr BYTE LINK_TYPE_FILE = 'f';  // product-file link
constexpr BYTE LINK_TYPE_VEND = 'v';  // product-vendor link

// File attribute bits of the ATTR fields.
constexpr BYTE ATTR_READONLY = 0x01;
constexpr BYTE ATTR_HIDDEN = 0x02;
constexpr BYTE ATTR_SYSTEM = 0x04;
constexpr BYTE ATTR_ARCHIVE = 0x20;

// RULE_RECORD.FLAGS bits: the criteria in force.
namespace RULEFLAG {
constexpr WORD DATE_FROM = 0x0001;
constexpr WORD DATE_TO = 0x0002;
constexpr WORD TIME_FROM = 0x0004;
constexpr WORD TIME_TO = 0x0008;
constexpr WORD SIZE_FROM = 0x0010;
constexpr WORD SIZE_TO = 0x0020;
constexpr WORD ATTR = 0x0040;
constexpr WORD CHECKSUM_FROM = 0x0100;
constexpr WORD CHECKSUM_TO = 0x0200;
}  // namespace RULEFLAG

#pragma pack(push, 1)

// A directory path, shared by every file instance found in it.
struct PATH_RECORD {
    DWORD ID;
    char PATH[80];
    BYTE TAG;  // indexed by key 2; carried along, never interpreted
};

// A distinct file: one record per name, extension, date, time, size,
// attributes and checksum.
struct FILE_RECORD {
    DWORD ID;
    char NAME[9];  // before the first "."
    char EXT[4];   // after the first "."; empty for a name without "."
    DWORD DATE;
    DWORD TIME;
    DWORD SIZE;
    BYTE ATTR;
    DWORD CHECKSUM;
    BYTE TAG;
};

// A product.
struct PROD_RECORD {
    DWORD ID;
    char TITLE[50];
    char CATEGORY[40];
    char PLATFORM[40];
    char CONTACT[40];
    char ADDRESS[200];
    char NOTES[200];
    BYTE TAG;
};

// A vendor.
struct VEND_RECORD {
    DWORD ID;
    char NAME[50];
    char CONTACT[40];
    char ADDRESS[200];
    char NOTES[200];
    BYTE TAG;
};

// A file instance: a given file found in a given path on a workstation.
struct WKST_RECORD {
    DWORD WKST_ID;  // issued outside this system
    DWORD PATH_ID;
    DWORD FILE_ID;
    BYTE RESERVED[8];  // never set or read; zero in records built here
};

// A link from a product to a file ("f") or a vendor ("v").
struct LINK_RECORD {
    BYTE TYPE;
    DWORD ITEM_ID;  // file ID for "f", vendor ID for "v"
    DWORD PROD_ID;
    DWORD RULE_ID;  // rule that made the link; 0 for a link made by hand
};

// A file association rule: every file of NAME and EXT meeting the criteria
// in force (FLAGS) is linked to PROD_ID. From DATE_FROM on the record repeats
// the layout of FILE_RECORD from DATE, twice.
struct RULE_RECORD {
    DWORD ID;
    DWORD PROD_ID;
    char NAME[9];
    char EXT[4];
    WORD FLAGS;
    DWORD DATE_FROM;
    DWORD TIME_FROM;
    DWORD SIZE_FROM;
    BYTE ATTR;
    DWORD CHECKSUM_FROM;
    DWORD DATE_TO;
    DWORD TIME_TO;
    DWORD SIZE_TO;
    BYTE RESERVED;
    DWORD CHECKSUM_TO;
};

// Key areas: as long as the set's longest key; a key value sits at the start.
struct PATH_KEY {
    BYTE VALUE[80];
};
struct FILE_KEY {
    BYTE VALUE[30];
};
struct PROD_KEY {
    BYTE VALUE[50];
};
struct VEND_KEY {
    BYTE VALUE[50];
};
struct WKST_KEY {
    BYTE VALUE[12];
};
struct LINK_KEY {
    BYTE VALUE[9];
};
struct RULE_KEY {
    BYTE VALUE[13];
};

// The transfer block: the one contiguous area every record operation
// exchanges with the store.
template <typename RECORD, typename KEY>
struct XFERBLOCK {
    WORD KEYNUM;  // the key by which the operation positions or orders
    RECORD REC;
    KEY KEYAREA;
};

#pragma pack(pop)

// Record layouts, field by field.
static_assert(sizeof(PATH_RECORD) == 85);
static_assert(offsetof(PATH_RECORD, PATH) == 4 && offsetof(PATH_RECORD, TAG) == 84);

static_assert(sizeof(FILE_RECORD) == 35);
static_assert(offsetof(FILE_RECORD, NAME) == 4 && offsetof(FILE_RECORD, EXT) == 13);
static_assert(offsetof(FILE_RECORD, DATE) == 17 && offsetof(FILE_RECORD, TIME) == 21);
static_assert(offsetof(FILE_RECORD, SIZE) == 25 && offsetof(FILE_RECORD, ATTR) == 29);
static_assert(offsetof(FILE_RECORD, CHECKSUM) == 30 && offsetof(FILE_RECORD, TAG) == 34);

static_assert(sizeof(PROD_RECORD) == 575);
static_assert(offsetof(PROD_RECORD, TITLE) == 4 && offsetof(PROD_RECORD, CATEGORY) == 54);
static_assert(offsetof(PROD_RECORD, PLATFORM) == 94 && offsetof(PROD_RECORD, CONTACT) == 134);
static_assert(offsetof(PROD_RECORD, ADDRESS) == 174 && offsetof(PROD_RECORD, NOTES) == 374);
static_assert(offsetof(PROD_RECORD, TAG) == 574);

static_assert(sizeof(VEND_RECORD) == 495);
static_assert(offsetof(VEND_RECORD, NAME) == 4 && offsetof(VEND_RECORD, CONTACT) == 54);
static_assert(offsetof(VEND_RECORD, ADDRESS) == 94 && offsetof(VEND_RECORD, NOTES) == 294);
static_assert(offsetof(VEND_RECORD, TAG) == 494);

static_assert(sizeof(WKST_RECORD) == 20);
static_assert(offsetof(WKST_RECORD, PATH_ID) == 4 && offsetof(WKST_RECORD, FILE_ID) == 8);
static_assert(offsetof(WKST_RECORD, RESERVED) == 12);

static_assert(sizeof(LINK_RECORD) == 13);
static_assert(offsetof(LINK_RECORD, ITEM_ID) == 1 && offsetof(LINK_RECORD, PROD_ID) == 5);
static_assert(offsetof(LINK_RECORD, RULE_ID) == 9);

static_assert(sizeof(RULE_RECORD) == 57);
static_assert(offsetof(RULE_RECORD, PROD_ID) == 4 && offsetof(RULE_RECORD, NAME) == 8);
static_assert(offsetof(RULE_RECORD, EXT) == 17 && offsetof(RULE_RECORD, FLAGS) == 21);
static_assert(offsetof(RULE_RECORD, DATE_FROM) == 23 && offsetof(RULE_RECORD, TIME_FROM) == 27);
static_assert(offsetof(RULE_RECORD, SIZE_FROM) == 31 && offsetof(RULE_RECORD, ATTR) == 35);
static_assert(offsetof(RULE_RECORD, CHECKSUM_FROM) == 36 && offsetof(RULE_RECORD, DATE_TO) == 40);
static_assert(offsetof(RULE_RECORD, TIME_TO) == 44 && offsetof(RULE_RECORD, SIZE_TO) == 48);
static_assert(offsetof(RULE_RECORD, RESERVED) == 52 && offsetof(RULE_RECORD, CHECKSUM_TO) == 53);

// Key areas and transfer blocks (2 + record length + key area length).
static_assert(sizeof(PATH_KEY) == 80 && sizeof(XFERBLOCK<PATH_RECORD, PATH_KEY>) == 167);
static_assert(sizeof(FILE_KEY) == 30 && sizeof(XFERBLOCK<FILE_RECORD, FILE_KEY>) == 67);
static_assert(sizeof(PROD_KEY) == 50 && sizeof(XFERBLOCK<PROD_RECORD, PROD_KEY>) == 627);
static_assert(sizeof(VEND_KEY) == 50 && sizeof(XFERBLOCK<VEND_RECORD, VEND_KEY>) == 547);
static_assert(sizeof(WKST_KEY) == 12 && sizeof(XFERBLOCK<WKST_RECORD, WKST_KEY>) == 34);
static_assert(sizeof(LINK_KEY) == 9 && sizeof(XFERBLOCK<LINK_RECORD, LINK_KEY>) == 24);
static_assert(sizeof(RULE_KEY) == 13 && sizeof(XFERBLOCK<RULE_RECORD, RULE_KEY>) == 72);
// Every block: the key number at 0, the record at 2, the key area after it.
template <typename RECORD, typename KEY>
constexpr bool BLOCKLAYOUT(std::size_t keyAreaOffset) {
    using BLOCK = XFERBLOCK<RECORD, KEY>;
    return offsetof(BLOCK, KEYNUM) == 0 && offsetof(BLOCK, REC) == 2 &&
           offsetof(BLOCK, KEYAREA) == keyAreaOffset;
}
static_assert(BLOCKLAYOUT<PATH_RECORD, PATH_KEY>(87));
static_assert(BLOCKLAYOUT<FILE_RECORD, FILE_KEY>(37));
static_assert(BLOCKLAYOUT<PROD_RECORD, PROD_KEY>(577));
static_assert(BLOCKLAYOUT<VEND_RECORD, VEND_KEY>(497));
static_assert(BLOCKLAYOUT<WKST_RECORD, WKST_KEY>(22));
static_assert(BLOCKLAYOUT<LINK_RECORD, LINK_KEY>(15));
static_assert(BLOCKLAYOUT<RULE_RECORD, RULE_KEY>(59));

// The record bytes from which a key value is taken: every key of this
// system is one contiguous range of its record.
struct KEYRANGE {
    WORD OFFSET;
    WORD LENGTH;
};

// The set number and key ranges of each record type, indexed by key number.
template <typename RECORD>
struct RECORDSET;

template <>
struct RECORDSET<PATH_RECORD> {
    static constexpr WORD SET = PATH_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 80}, {84, 1}};
};
template <>
struct RECORDSET<FILE_RECORD> {
    static constexpr WORD SET = FILE_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 30}, {30, 4}, {4, 9}, {34, 1}};
};
template <>
struct RECORDSET<PROD_RECORD> {
    static constexpr WORD SET = PROD_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 50}, {574, 1}};
};
template <>
struct RECORDSET<VEND_RECORD> {
    static constexpr WORD SET = VEND_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 50}, {494, 1}};
};
template <>
struct RECORDSET<WKST_RECORD> {
    static constexpr WORD SET = WKST_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 8}, {0, 12}, {8, 4}};
};
template <>
struct RECORDSET<LINK_RECORD> {
    static constexpr WORD SET = LINK_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 5}, {5, 4}, {0, 9}, {9, 4}};
};
template <>
struct RECORDSET<RULE_RECORD> {
    static constexpr WORD SET = RULE_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 4}, {8, 13}};
};
