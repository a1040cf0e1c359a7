// The store's scan set: for each workstation, the scan an import holds or
// last held. An import takes the record when its scan begins (a newer or
// equal scan takes it from another import), so two imports of one
// workstation at once cannot both complete: the one that lost it is told
// at its next block and stores nothing more. An import that ends before
// its scan complete block leaves the record incomplete, which the console
// and the reports show.
#pragma once

#include <cstddef>

#include "inventory/store/cursor.h"
#include "inventory/store/records.h"

constexpr WORD SCAN_SET = 13;

constexpr unsigned short SCAN_KEY_ID = 0;
constexpr unsigned short SCAN_KEY_WKST = 1;

#pragma pack(push, 1)
struct SCAN_RECORD {
    DWORD ID;
    DWORD WKST_ID;  // the station (STATION_RECORD.ID); unique
    DWORD SERIAL;   // raised by every import that takes the record
    DWORD STAMP;    // the scan's start (KVD_SCANSTART), 0 unknown
    DWORD BEGUN;    // the importing machine's clock when the import took it
    DWORD FILES;    // file found blocks stored by the import that holds it
    BYTE COMPLETE;  // 1 once its scan complete block is stored
    BYTE RESERVED[7];
};
struct SCAN_KEY {
    BYTE VALUE[4];
};
#pragma pack(pop)

static_assert(sizeof(SCAN_RECORD) == 32);
static_assert(offsetof(SCAN_RECORD, WKST_ID) == 4 && offsetof(SCAN_RECORD, SERIAL) == 8);
static_assert(offsetof(SCAN_RECORD, STAMP) == 12 && offsetof(SCAN_RECORD, BEGUN) == 16);
static_assert(offsetof(SCAN_RECORD, FILES) == 20 && offsetof(SCAN_RECORD, COMPLETE) == 24);
static_assert(sizeof(XFERBLOCK<SCAN_RECORD, SCAN_KEY>) == 38);

template <>
struct RECORDSET<SCAN_RECORD> {
    static constexpr WORD SET = SCAN_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 4}};
};

using SCAN_CURSOR = DBTEMP<SCAN_RECORD, SCAN_KEY>;
