// The store's station set: the workstations EXPORT knows, by identifier,
// key and name. The key and the name are each unique in the store.
#pragma once

#include <cstddef>

#include "inventory/store/cursor.h"
#include "inventory/store/records.h"

constexpr WORD STATION_SET = 12;

constexpr unsigned short STATION_KEY_ID = 0;
constexpr unsigned short STATION_KEY_WKSTKEY = 1;
constexpr unsigned short STATION_KEY_NAME = 2;

#pragma pack(push, 1)
struct STATION_RECORD {
    DWORD ID;       // the workstation identifier of the instances (WKST_RECORD.WKST_ID)
    BYTE KEY[8];    // the key of its data files
    char NAME[64];  // at most 63 characters
    DWORD SCANNED;  // stamp of its last complete scan stored (KVD_SCANSTART), 0 none
};
struct STATION_KEY {
    BYTE VALUE[64];
};
#pragma pack(pop)

static_assert(sizeof(STATION_RECORD) == 80);
static_assert(offsetof(STATION_RECORD, KEY) == 4 && offsetof(STATION_RECORD, NAME) == 12);
static_assert(offsetof(STATION_RECORD, SCANNED) == 76);
static_assert(sizeof(XFERBLOCK<STATION_RECORD, STATION_KEY>) == 146);

template <>
struct RECORDSET<STATION_RECORD> {
    static constexpr WORD SET = STATION_SET;
    static constexpr KEYRANGE KEYS[] = {{0, 4}, {4, 8}, {12, 64}};
};

using STATION_CURSOR = DBTEMP<STATION_RECORD, STATION_KEY>;
