/*
 * Lists the partitions of an MBR disk and picks the byte offset where a FAT volume starts.
 * ReadPartitions takes the four primary slots, then has Logical follow the linked records of an
 * extended partition. VolumeOffset tries the image as a bare volume first when no number is given,
 * and opens a candidate with FatVolume before returning its offset.
 */
#include "suite/collect/fatimage/partition_table.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "suite/collect/fatimage/fat_layout.h"
#include "suite/collect/fatimage/fat_volume.h"

namespace {

constexpr int kMostLogical = 128;

bool ReadTable(const ImageBytes& image, std::uint64_t at, MBR_PARTITION (&table)[4]) {
    std::uint8_t sector[512];
    if (!image.Read(at, sizeof sector, sector) || sector[BOOT_SIGNATUREOFFSET] != 0x55 ||
        sector[BOOT_SIGNATUREOFFSET + 1] != 0xAA) {
        return false;
    }
    // Four records of 16 bytes from offset 446 end at 510, right where the signature begins.
    std::memcpy(table, sector + MBR_TABLEOFFSET, sizeof table);
    return true;
}

bool Extended(std::uint8_t type) {
    return type == 0x05 || type == 0x0F || type == 0x85;
}

// The logical partitions of the extended partition at `base` (sectors):
// each extended boot record holds one partition, relative to itself, and a
// link to the next, relative to the extended partition.
void Logical(const ImageBytes& image, std::uint64_t base, std::vector<Partition>& out) {
    std::set<std::uint64_t> visited;
    std::uint64_t record = base;
    // The visited set stops a link that leads back to an earlier record, and the cap bounds a long
    // run of distinct ones. The number advances even when a record's partition slot is empty.
    for (int number = 5; number < 5 + kMostLogical && visited.insert(record).second; ++number) {
        MBR_PARTITION table[4];
        if (!ReadTable(image, record * 512, table)) {
            return;
        }
        if (table[0].TYPE != 0 && table[0].SECTORS != 0) {
            // With base 2000 and a link of 500 the record is at sector 2500; a first sector of 63
            // then gives 2563 * 512 = 1312256.
            out.push_back({number, table[0].TYPE, (record + table[0].FIRSTSECTOR) * 512});
        }
        if (!Extended(table[1].TYPE) || table[1].FIRSTSECTOR == 0) {
            return;
        }
        // Added to base, not to the current record, unlike the partition's own start above.
        record = base + table[1].FIRSTSECTOR;
    }
}

}  // namespace

bool FatPartitionType(std::uint8_t type) {
    // Clearing that bit lets 0x16 match as 0x06.
    switch (type & 0xEF) {  // 0x10 marks a hidden one
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E:
            return true;
        default:
            return false;
    }
}

std::vector<Partition> ReadPartitions(const ImageBytes& image) {
    std::vector<Partition> out;
    MBR_PARTITION table[4];
    if (!ReadTable(image, 0, table)) {
        return out;
    }
    for (int i = 0; i < 4; ++i) {
        const MBR_PARTITION& p = table[i];
        if (p.TYPE == 0 || p.SECTORS == 0) {
            continue;
        }
        // The number comes from the slot, so an empty slot leaves a gap. The extended partition is
        // listed here as well.
        out.push_back({i + 1, p.TYPE, std::uint64_t{p.FIRSTSECTOR} * 512});
    }
    // A second pass keeps the primary partitions ahead of the logical ones, which matters when the
    // first FAT one is chosen.
    for (int i = 0; i < 4; ++i) {
        if (Extended(table[i].TYPE) && table[i].FIRSTSECTOR != 0) {
            Logical(image, table[i].FIRSTSECTOR, out);
        }
    }
    return out;
}

std::optional<std::uint64_t> VolumeOffset(const ImageBytes& image, int number, std::string& error) {
    std::string volumeError;
    // The failure goes to volumeError, to be reported only if no partition table explains the
    // image better.
    if (number == 0 && FatVolume::Open(image, 0, volumeError)) {
        return 0;
    }
    std::vector<Partition> partitions = ReadPartitions(image);
    for (const Partition& p : partitions) {
        // The first match decides: when it does not open, the search ends with its error and later
        // partitions are not tried.
        if (number == p.number || (number == 0 && FatPartitionType(p.type))) {
            if (!FatVolume::Open(image, p.offset, error)) {
                char text[96];
                std::snprintf(text, sizeof text, "partition %d (type 0x%02X): ", p.number, p.type);
                error = text + error;
                return std::nullopt;
            }
            return p.offset;
        }
    }
    std::uint8_t first = 0;
    // A leading jump byte suggests a boot sector, which makes the error from the first attempt the
    // useful one.
    bool jump = image.Read(0, 1, &first) && (first == 0xEB || first == 0xE9);
    if (number != 0) {
        error = "no partition " + std::to_string(number) + " in the partition table";
    } else if (!partitions.empty()) {
        error = "no FAT partition in the partition table";
    } else if (jump || image.Size() < 512) {
        error = volumeError;  // a boot sector, if a broken one
    } else {
        error = "neither a FAT boot sector nor a partition table";
    }
    return std::nullopt;
}
