// The on-disk records of a FAT12/16/32 volume and of an MBR partition
// table, as packed little-endian structures.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The BIOS parameter block at the start of a volume's boot sector, common
// to the three FAT types.
struct FAT_BPB {
    std::uint8_t JUMP[3];
    char OEMNAME[8];
    std::uint16_t BYTESPERSECTOR;
    std::uint8_t SECTORSPERCLUSTER;
    std::uint16_t RESERVEDSECTORS;
    std::uint8_t FATCOUNT;
    std::uint16_t ROOTENTRIES;  // 0 on FAT32
    std::uint16_t TOTALSECTORS16;
    std::uint8_t MEDIA;
    std::uint16_t FATSIZE16;  // 0 on FAT32
    std::uint16_t SECTORSPERTRACK;
    std::uint16_t HEADS;
    std::uint32_t HIDDENSECTORS;
    std::uint32_t TOTALSECTORS32;
};

// What follows the common block on FAT32 (up to the root's cluster).
struct FAT32_BPB {
    FAT_BPB COMMON;
    std::uint32_t FATSIZE32;
    std::uint16_t EXTFLAGS;
    std::uint16_t VERSION;
    std::uint32_t ROOTCLUSTER;
};

// A 32-byte directory entry (a short-name entry; long-name entries share
// the size and carry the attribute 0x0F).
struct FAT_DIRENTRY {
    char NAME[8];  // blank-padded; 0x00 ends the folder, 0xE5 marks a deleted entry
    char EXT[3];
    std::uint8_t ATTR;
    std::uint8_t NTCASE;
    std::uint8_t CREATETENTHS;
    std::uint16_t CREATETIME;
    std::uint16_t CREATEDATE;
    std::uint16_t ACCESSDATE;
    std::uint16_t CLUSTERHIGH;  // FAT32 only
    std::uint16_t TIME;         // last written, DOS packed
    std::uint16_t DATE;
    std::uint16_t CLUSTERLOW;
    std::uint32_t SIZE;
};

// One of the four entries of a master boot record's partition table.
struct MBR_PARTITION {
    std::uint8_t STATUS;
    std::uint8_t FIRSTCHS[3];
    std::uint8_t TYPE;
    std::uint8_t LASTCHS[3];
    std::uint32_t FIRSTSECTOR;  // in 512-byte sectors from the start of the disk
    std::uint32_t SECTORS;
};

#pragma pack(pop)

static_assert(sizeof(FAT_BPB) == 36);
static_assert(offsetof(FAT_BPB, BYTESPERSECTOR) == 11 && offsetof(FAT_BPB, ROOTENTRIES) == 17);
static_assert(offsetof(FAT_BPB, FATSIZE16) == 22 && offsetof(FAT_BPB, TOTALSECTORS32) == 32);
static_assert(sizeof(FAT32_BPB) == 48 && offsetof(FAT32_BPB, ROOTCLUSTER) == 44);
static_assert(sizeof(FAT_DIRENTRY) == 32);
static_assert(offsetof(FAT_DIRENTRY, ATTR) == 11 && offsetof(FAT_DIRENTRY, CLUSTERHIGH) == 20);
static_assert(offsetof(FAT_DIRENTRY, TIME) == 22 && offsetof(FAT_DIRENTRY, CLUSTERLOW) == 26);
static_assert(offsetof(FAT_DIRENTRY, SIZE) == 28);
static_assert(sizeof(MBR_PARTITION) == 16 && offsetof(MBR_PARTITION, FIRSTSECTOR) == 8);

constexpr std::uint8_t FAT_ATTR_READONLY = 0x01;
constexpr std::uint8_t FAT_ATTR_HIDDEN = 0x02;
constexpr std::uint8_t FAT_ATTR_SYSTEM = 0x04;
constexpr std::uint8_t FAT_ATTR_VOLUME = 0x08;
constexpr std::uint8_t FAT_ATTR_DIRECTORY = 0x10;
constexpr std::uint8_t FAT_ATTR_ARCHIVE = 0x20;
constexpr std::uint8_t FAT_ATTR_LONGNAME = 0x0F;

constexpr std::size_t MBR_TABLEOFFSET = 446;
constexpr std::size_t BOOT_SIGNATUREOFFSET = 510;  // 0x55 0xAA
