// The workstation data file (".KVD"): what a collector writes, what IMPORT
// reads block by block and what EXPORT stores.
//
// A file is the 4-byte magic followed by blocks with no padding and no
// trailer. Every block is a 12-byte head (object identifier, kind, length)
// and `length` data bytes; every integer is little-endian. The blocks, in
// the order a collector writes them:
//
//   object identifier  kind  data
//   3.2.1.1.1          0     workstation key: 8 bytes (more are ignored)
//   3.1.1.1            0     workstation name: NUL-terminated, at most 63 characters
//   3.2.1.2.1          1     scan started: KVD_SCANSTART
//   3.2.1.3.1          1     file found: KVD_FILEFOUND, one per file
//   3.2.1.3.2          8     file not taken: KVD_NOTTAKEN (a note; IMPORT skips it)
//   3.2.1.4.1          1     scan complete: KVD_SCANDONE, the last block
//
// Kind 1 blocks are data EXPORT stores. Kinds 8 and 9 are notes for whoever
// reads the file; IMPORT reads them (they count towards the progress) but
// never hands them on. The two header blocks come first, in that order; the
// scan started block is optional; only a scan complete block makes the
// workstation's instances exactly those of the file.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

constexpr BYTE KVD_MAGIC[4] = {0x4B, 0x56, 0x02, 0x10};  // "KV" 0x02 0x10

constexpr WORD KVD_HEADLENGTH = 12;
constexpr WORD KVD_MAXDATA = 2012;  // the most data bytes a block may carry
constexpr WORD KVD_BLOCKBUFFER = KVD_HEADLENGTH + KVD_MAXDATA;
constexpr int KVD_NAMELENGTH = 64;  // name text: at most 63 characters and the terminator

// Object identifiers: one byte per component, unused trailing bytes zero.
using KVD_OID = BYTE[8];
constexpr KVD_OID KVD_OID_WKSTKEY = {3, 2, 1, 1, 1, 0, 0, 0};
constexpr KVD_OID KVD_OID_WKSTNAME = {3, 1, 1, 1, 0, 0, 0, 0};
constexpr KVD_OID KVD_OID_SCANSTART = {3, 2, 1, 2, 1, 0, 0, 0};
constexpr KVD_OID KVD_OID_FILEFOUND = {3, 2, 1, 3, 1, 0, 0, 0};
constexpr KVD_OID KVD_OID_NOTTAKEN = {3, 2, 1, 3, 2, 0, 0, 0};
constexpr KVD_OID KVD_OID_SCANDONE = {3, 2, 1, 4, 1, 0, 0, 0};

// Block kinds.
constexpr WORD KVD_KIND_HEADER = 0;  // the two header blocks (not examined)
constexpr WORD KVD_KIND_DATA = 1;    // stored by EXPORT
constexpr WORD KVD_KIND_NOTE = 8;    // skipped by IMPORT
constexpr WORD KVD_KIND_SPARE = 9;   // skipped by IMPORT; nothing writes it today

#pragma pack(push, 1)

struct KVD_HEAD {
    BYTE OID[8];
    WORD KIND;
    WORD LENGTH;  // data bytes after the head
};

// Scan started: when the scan was made. EXPORT refuses a scan older than the
// last complete one stored for the workstation (status EXPORT_OLDERSCAN).
struct KVD_SCANSTART {
    DWORD STAMP;  // seconds since 1970-01-01 00:00 UTC; 0 when unknown
};

// File found: one file of the workstation, in the form of the inventory's
// path and file records. Texts are NUL-terminated within their fields.
struct KVD_FILEFOUND {
    WORD DATE;       // DOS packed date: (year - 1980) << 9 | month << 5 | day
    WORD TIME;       // DOS packed time: hour << 11 | minute << 5 | second / 2
    DWORD SIZE;      // bytes
    BYTE ATTR;       // 0x01 read-only, 0x02 hidden, 0x04 system, 0x20 archive
    DWORD CHECKSUM;  // CRC-32 of the contents (zlib's crc32)
    char NAME[9];    // before the dot, at most 8 characters, upper case
    char EXT[4];     // after the dot, at most 3 characters, upper case; may be empty
    char PATH[80];   // the directory, "C:\WINDOWS\SYSTEM" (no trailing backslash but for "C:\")
};

// File not taken: a file the collector found but could not describe. The
// path follows the reason, NUL-terminated, cut at the block's end.
struct KVD_NOTTAKEN {
    BYTE REASON;  // KVD_NOT_...
    char PATH[1];
};
constexpr BYTE KVD_NOT_83NAME = 1;      // its name or a directory's does not fit 8.3
constexpr BYTE KVD_NOT_LONGPATH = 2;    // its directory is longer than 79 characters
constexpr BYTE KVD_NOT_UNREADABLE = 3;  // it could not be opened or read
constexpr BYTE KVD_NOT_TOOLARGE = 4;    // 4 GiB or more: its size does not fit 32 bits

// Scan complete: how many blocks of each kind the scan wrote before it.
struct KVD_SCANDONE {
    DWORD FILES;     // file found blocks
    DWORD NOTTAKEN;  // file not taken blocks
};

#pragma pack(pop)

static_assert(sizeof(KVD_HEAD) == 12 && offsetof(KVD_HEAD, KIND) == 8 &&
              offsetof(KVD_HEAD, LENGTH) == 10);
static_assert(sizeof(KVD_SCANSTART) == 4);
static_assert(sizeof(KVD_FILEFOUND) == 106);
static_assert(offsetof(KVD_FILEFOUND, TIME) == 2 && offsetof(KVD_FILEFOUND, SIZE) == 4);
static_assert(offsetof(KVD_FILEFOUND, ATTR) == 8 && offsetof(KVD_FILEFOUND, CHECKSUM) == 9);
static_assert(offsetof(KVD_FILEFOUND, NAME) == 13 && offsetof(KVD_FILEFOUND, EXT) == 22);
static_assert(offsetof(KVD_FILEFOUND, PATH) == 26);
static_assert(offsetof(KVD_NOTTAKEN, PATH) == 1);
static_assert(sizeof(KVD_SCANDONE) == 8);
