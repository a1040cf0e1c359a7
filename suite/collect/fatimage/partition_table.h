// Where the FAT volume of a disk image starts: the image itself (a floppy
// or a partition's image), or a partition of a hard disk's MBR partition
// table, primary (1 to 4) or logical in an extended partition (5 on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/collect/fatimage/image_bytes.h"

struct Partition {
    int number = 0;  // 1 to 4 primary, 5 on logical
    std::uint8_t type = 0;
    std::uint64_t offset = 0;  // bytes from the start of the image
};

// The partitions of the image's MBR; empty when sector 0 holds no table.
std::vector<Partition> ReadPartitions(const ImageBytes& image);

// True for the partition types DOS and Windows give FAT volumes.
bool FatPartitionType(std::uint8_t type);

// The offset of the volume to read: partition `number`, or with 0, the
// image itself when it starts with a FAT boot sector, else its first FAT
// partition. Nothing, with `error` saying why, when there is none.
std::optional<std::uint64_t> VolumeOffset(const ImageBytes& image, int number, std::string& error);
