// A FAT12, FAT16 or FAT32 volume inside a disk image: its geometry from the
// boot sector, its allocation table, and its folders and files read by
// following cluster chains. Nothing is ever read past the image, and a
// chain that loops, leaves the volume or ends early is damage, not a hang.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "suite/collect/fatimage/fat_layout.h"
#include "suite/collect/fatimage/image_bytes.h"

// One entry of a folder that is a file or a folder (not deleted, not a
// volume label, not a long-name part, not "." or "..").
struct FatEntry {
    std::string name;  // the stored short name, "README.TXT"
    std::string base;  // before the dot, as stored (blanks dropped)
    std::string ext;
    std::uint8_t attributes = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t size = 0;
    std::uint32_t firstCluster = 0;
    bool directory() const { return (attributes & FAT_ATTR_DIRECTORY) != 0; }
};

struct FatFolder {
    std::vector<FatEntry> entries;
    bool damaged = false;  // its chain broke: the entries before the break are listed
    int badEntries = 0;    // entries whose name no DOS could hold
};

class FatVolume {
  public:
    // The volume that starts at byte `offset` of the image; nothing, with
    // `error` saying why, when its boot sector is not a FAT one.
    static std::optional<FatVolume> Open(const ImageBytes& image, std::uint64_t offset,
                                         std::string& error);

    int Type() const { return type_; }  // 12, 16 or 32
    std::uint32_t ClusterBytes() const { return clusterBytes_; }
    std::uint32_t RootCluster() const { return rootCluster_; }  // 0 but on FAT32

    FatFolder Root() const;
    // A folder by its first cluster.
    FatFolder Folder(std::uint32_t firstCluster) const;
    // The file's contents, a piece at a time; false when its chain is
    // damaged or ends before its size.
    bool ReadFile(const FatEntry& file,
                  const std::function<void(const std::uint8_t*, std::size_t)>& piece) const;

  private:
    FatVolume(const ImageBytes& image, std::uint64_t offset) : image_(&image), offset_(offset) {}
    bool Load(const FAT_BPB& bpb, const std::uint8_t* sector, std::string& error);
    bool LoadTable();
    // The cluster after `cluster` in its chain: 0 at the end, or nothing
    // when the entry is free, bad or past the volume.
    std::optional<std::uint32_t> Next(std::uint32_t cluster) const;
    bool ValidCluster(std::uint32_t cluster) const;
    std::uint64_t ClusterOffset(std::uint32_t cluster) const;
    // Walks a chain of at most `most` clusters; false when it is damaged
    // (loops, leaves the volume, hits a free or bad cluster).
    bool Chain(std::uint32_t first, std::uint64_t most,
               const std::function<bool(std::uint32_t)>& each) const;
    void Entries(const std::uint8_t* bytes, std::size_t length, FatFolder& folder,
                 bool& ended) const;

    const ImageBytes* image_;
    std::uint64_t offset_;
    int type_ = 0;
    std::uint32_t bytesPerSector_ = 0;
    std::uint32_t clusterBytes_ = 0;
    std::uint64_t fatOffset_ = 0;  // of the first table, from the volume's start
    std::uint64_t fatBytes_ = 0;
    std::uint64_t rootOffset_ = 0;  // FAT12/16: the fixed root folder
    std::uint32_t rootEntries_ = 0;
    std::uint32_t rootCluster_ = 0;  // FAT32
    std::uint64_t dataOffset_ = 0;
    std::uint32_t clusters_ = 0;               // data clusters, numbered from 2
    std::vector<std::uint8_t> table_;          // the first allocation table, as far as it was read
    mutable std::vector<std::uint32_t> seen_;  // per cluster: the last chain that passed it
    mutable std::uint32_t chainStamp_ = 0;
};
