/*
 * Turns a boot sector into a volume's geometry, then reads folders and files through it. Open
 * hands the sector to Load, which checks it, works out the areas and has LoadTable copy the first
 * allocation table into memory. After that Folder, ReadFile and a FAT32 Root go through Chain,
 * which asks Next for each link, while Entries decodes the directory records. The image is held by
 * pointer and must outlive the volume. Chain changes shared marks even in const calls, so two
 * threads must not read one volume at once.
 */
#include "suite/collect/fatimage/fat_volume.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kMostFolderBytes = 65536 * 32;  // DOS's limit of entries a folder
constexpr std::uint32_t kMostClusterBytes = 1U << 21;

bool PowerOfTwo(std::uint32_t n) {
    // Subtracting 1 flips the lowest set bit and those below it, so 512 & 511 is 0 while 768 & 767
    // is 512; zero would pass that test and is ruled out first.
    return n != 0 && (n & (n - 1)) == 0;
}

std::string Trimmed(const char* field, std::size_t length) {
    std::string text(field, length);
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A stored name DOS could hold: no control bytes, none of the characters
// no DOS name has, and a first character.
bool PlausibleName(const std::string& base, const std::string& ext) {
    if (base.empty()) {
        return false;
    }
    // Bytes from 0x80 up pass, since they are letters in DOS code pages; the check below 0x20 also
    // keeps strchr from matching its own terminator.
    for (unsigned char c : base + ext) {
        if (c < 0x20 || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<FatVolume> FatVolume::Open(const ImageBytes& image, std::uint64_t offset,
                                         std::string& error) {
    std::uint8_t sector[512];
    if (!image.Read(offset, sizeof sector, sector)) {
        error = "the image ends before the boot sector";
        return std::nullopt;
    }
    FAT_BPB bpb;
    std::memcpy(&bpb, sector, sizeof bpb);
    FatVolume v(image, offset);
    if (!v.Load(bpb, sector, error)) {
        return std::nullopt;
    }
    return v;
}

bool FatVolume::Load(const FAT_BPB& bpb, const std::uint8_t* sector, std::string& error) {
    // Set ahead of the checks so that the early returns carry it; cleared once the geometry is
    // accepted.
    error = "no FAT boot sector";
    bool jump = bpb.JUMP[0] == 0xEB || bpb.JUMP[0] == 0xE9;
    std::uint32_t sectors = bpb.TOTALSECTORS16 != 0 ? bpb.TOTALSECTORS16 : bpb.TOTALSECTORS32;
    std::uint32_t fatSectors = bpb.FATSIZE16;
    FAT32_BPB ext;
    std::memcpy(&ext, sector, sizeof ext);
    if (fatSectors == 0) {
        fatSectors = ext.FATSIZE32;
    }
    bytesPerSector_ = bpb.BYTESPERSECTOR;
    // These checks also keep zero out of the divisions below.
    if (!jump || bytesPerSector_ < 512 || bytesPerSector_ > 4096 || !PowerOfTwo(bytesPerSector_) ||
        !PowerOfTwo(bpb.SECTORSPERCLUSTER) || bpb.RESERVEDSECTORS == 0 || bpb.FATCOUNT == 0 ||
        sectors == 0 || fatSectors == 0) {
        return false;
    }
    clusterBytes_ = bytesPerSector_ * bpb.SECTORSPERCLUSTER;
    if (clusterBytes_ > kMostClusterBytes) {
        return false;
    }
    // Rounded up to whole sectors: 224 entries of 32 bytes fill 14 sectors of 512. With no fixed
    // root it comes to 0.
    std::uint64_t rootSectors =
        (std::uint64_t{bpb.ROOTENTRIES} * 32 + bytesPerSector_ - 1) / bytesPerSector_;
    std::uint64_t firstData =
        bpb.RESERVEDSECTORS + std::uint64_t{bpb.FATCOUNT} * fatSectors + rootSectors;
    // Also keeps the unsigned subtraction below from wrapping.
    if (firstData >= sectors) {
        error = "the boot sector's areas do not fit the volume";
        return false;
    }
    std::uint64_t clusters = (sectors - firstData) / bpb.SECTORSPERCLUSTER;
    // The cluster count alone decides the type. A floppy of 2880 sectors with 1 reserved, two
    // tables of 9 and a root of 14 has its data at sector 33, leaving 2847 clusters: FAT12.
    type_ = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
    // Numbering starts at 2, so the upper limit keeps the highest cluster number at 0x0FFFFFF6,
    // just below the bad-cluster mark.
    if ((type_ == 32) != (bpb.ROOTENTRIES == 0) || clusters > 0x0FFFFFF5) {
        error = "the boot sector's root folder does not match its FAT type";
        return false;
    }
    clusters_ = static_cast<std::uint32_t>(clusters);
    // This and the other area offsets count from the volume's start; offset_ is added when
    // reading.
    fatOffset_ = std::uint64_t{bpb.RESERVEDSECTORS} * bytesPerSector_;
    fatBytes_ = std::uint64_t{fatSectors} * bytesPerSector_;
    rootOffset_ = fatOffset_ + std::uint64_t{bpb.FATCOUNT} * fatBytes_;
    rootEntries_ = bpb.ROOTENTRIES;
    rootCluster_ = type_ == 32 ? ext.ROOTCLUSTER & 0x0FFFFFFF : 0;
    dataOffset_ = firstData * bytesPerSector_;
    error.clear();
    return LoadTable();
}

// Reads as much of the first table as the clusters need and the image
// holds; entries it could not read count as damage when a chain meets them.
bool FatVolume::LoadTable() {
    // Two entries precede the one for cluster 2. FAT12 packs an entry in a byte and a half, so
    // 2849 entries need 4274 bytes.
    std::uint64_t entries = std::uint64_t{clusters_} + 2;
    std::uint64_t need = type_ == 12 ? (entries * 3 + 1) / 2 : entries * (type_ / 8);
    need = std::min(need, fatBytes_);
    std::uint64_t start = offset_ + fatOffset_;
    // The table's memory is bounded by what the image holds, whatever size the boot sector claims.
    std::uint64_t available = start < image_->Size() ? image_->Size() - start : 0;
    table_.resize(static_cast<std::size_t>(std::min(need, available)));
    if (!image_->Read(start, table_.size(), table_.data())) {
        table_.clear();
    }
    return true;
}

bool FatVolume::ValidCluster(std::uint32_t cluster) const {
    // The first test must come first: cluster - 2 would wrap for 0 and 1.
    return cluster >= 2 && cluster - 2 < clusters_;
}

std::optional<std::uint32_t> FatVolume::Next(std::uint32_t cluster) const {
    // On FAT12 clusters 4 and 5 share bytes 6 to 8: 4 reads at byte 6 and keeps the low 12 bits, 5
    // reads at byte 7 and keeps the high 12.
    std::uint64_t at =
        type_ == 12 ? std::uint64_t{cluster} * 3 / 2 : std::uint64_t{cluster} * (type_ / 8);
    std::size_t width = type_ == 32 ? 4 : 2;
    if (at + width > table_.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    // Fills the low bytes of a zeroed value, which relies on a little-endian host.
    std::memcpy(&value, table_.data() + at, width);
    std::uint32_t end = 0;
    if (type_ == 12) {
        value = (cluster & 1) != 0 ? (value >> 4) & 0xFFF : value & 0xFFF;
        end = 0xFF8;
    } else if (type_ == 16) {
        value &= 0xFFFF;
        end = 0xFFF8;
    } else {
        value &= 0x0FFFFFFF;
        end = 0x0FFFFFF8;
    }
    // 0 can stand for the end because no data cluster has that number.
    if (value >= end) {
        return 0;
    }
    if (!ValidCluster(value)) {
        return std::nullopt;  // free, bad, reserved or past the volume
    }
    return value;
}

std::uint64_t FatVolume::ClusterOffset(std::uint32_t cluster) const {
    return offset_ + dataOffset_ + std::uint64_t{cluster - 2} * clusterBytes_;
}

bool FatVolume::Chain(std::uint32_t first, std::uint64_t most,
                      const std::function<bool(std::uint32_t)>& each) const {
    if (seen_.empty()) {
        // Only the clusters that lie within the image can be read: a boot
        // sector that claims more costs no memory for them.
        std::uint64_t start = offset_ + dataOffset_;
        // The extra one makes room for a last cluster the image holds only in part.
        std::uint64_t within =
            image_->Size() > start ? (image_->Size() - start) / clusterBytes_ + 1 : 0;
        seen_.assign(static_cast<std::size_t>(std::min<std::uint64_t>(clusters_, within)), 0);
    }
    // A fresh stamp for each walk makes older marks stale without clearing the array; meeting the
    // current stamp again means a loop.
    std::uint32_t stamp = ++chainStamp_;
    std::uint32_t cluster = first;
    // A chain that starts at 0 or ends before `most` still returns true, so a caller that needs a
    // length must check it.
    for (std::uint64_t n = 0; n < most && cluster != 0; ++n) {
        if (!ValidCluster(cluster) || cluster - 2 >= seen_.size() || seen_[cluster - 2] == stamp) {
            return false;
        }
        seen_[cluster - 2] = stamp;
        if (!each(cluster)) {
            return false;
        }
        // Looked up even after the last wanted cluster, so a free or bad link there fails the walk
        // too.
        std::optional<std::uint32_t> next = Next(cluster);
        if (!next) {
            return false;
        }
        cluster = *next;
    }
    return true;
}

void FatVolume::Entries(const std::uint8_t* bytes, std::size_t length, FatFolder& folder,
                        bool& ended) const {
    // `ended` belongs to the caller and carries over from one cluster to the next, so nothing
    // after the end mark is decoded.
    for (std::size_t at = 0; !ended && at + sizeof(FAT_DIRENTRY) <= length;
         at += sizeof(FAT_DIRENTRY)) {
        FAT_DIRENTRY d;
        std::memcpy(&d, bytes + at, sizeof d);
        unsigned char first = static_cast<unsigned char>(d.NAME[0]);
        if (first == 0x00) {
            // Long-name parts carry 0x0F, which includes the volume bit, so one test covers both.
            ended = true;
        } else if (first == 0xE5 || first == '.' || (d.ATTR & FAT_ATTR_VOLUME) != 0) {
            continue;  // deleted, "." or "..", a volume label or a long-name part
        } else {
            // 0xE5 marks a deleted entry, so a name that really begins with that byte is stored
            // with 0x05.
            if (first == 0x05) {
                d.NAME[0] = static_cast<char>(0xE5);  // a name that starts with 0xE5
            }
            FatEntry e;
            e.base = Trimmed(d.NAME, sizeof d.NAME);
            e.ext = Trimmed(d.EXT, sizeof d.EXT);
            if (!PlausibleName(e.base, e.ext)) {
                ++folder.badEntries;
                continue;
            }
            e.name = e.ext.empty() ? e.base : e.base + "." + e.ext;
            e.attributes = d.ATTR;
            e.date = d.DATE;
            e.time = d.TIME;
            e.size = d.SIZE;
            e.firstCluster = d.CLUSTERLOW | (type_ == 32 ? std::uint32_t{d.CLUSTERHIGH} << 16 : 0);
            folder.entries.push_back(std::move(e));
        }
    }
}

FatFolder FatVolume::Root() const {
    if (type_ == 32) {
        return Folder(rootCluster_);
    }
    // On FAT12 and FAT16 the root is a fixed area before the data clusters and has no chain to
    // follow.
    FatFolder folder;
    std::vector<std::uint8_t> bytes(std::size_t{rootEntries_} * sizeof(FAT_DIRENTRY));
    bool ended = false;
    if (!image_->Read(offset_ + rootOffset_, bytes.size(), bytes.data())) {
        folder.damaged = true;
        return folder;
    }
    Entries(bytes.data(), bytes.size(), folder, ended);
    return folder;
}

FatFolder FatVolume::Folder(std::uint32_t firstCluster) const {
    FatFolder folder;
    std::vector<std::uint8_t> bytes(clusterBytes_);
    bool ended = false;
    // The limit allows one cluster beyond the largest folder: 513 for clusters of 4096 bytes.
    bool whole =
        Chain(firstCluster, kMostFolderBytes / clusterBytes_ + 1, [&](std::uint32_t cluster) {
            // Past the end mark the walk goes on without reading, and a break there is not
            // reported as damage.
            if (ended) {
                return true;
            }
            if (!image_->Read(ClusterOffset(cluster), bytes.size(), bytes.data())) {
                return false;
            }
            Entries(bytes.data(), bytes.size(), folder, ended);
            return true;
        });
    folder.damaged = !whole && !ended;
    return folder;
}

bool FatVolume::ReadFile(const FatEntry& file,
                         const std::function<void(const std::uint8_t*, std::size_t)>& piece) const {
    if (file.size == 0) {
        return true;
    }
    // A file of 5000 bytes in clusters of 2048 needs 3, handed over as 2048, 2048 and 904 bytes.
    std::uint64_t clustersNeeded = (std::uint64_t{file.size} + clusterBytes_ - 1) / clusterBytes_;
    if (clustersNeeded > clusters_) {
        return false;
    }
    std::vector<std::uint8_t> bytes(clusterBytes_);
    std::uint64_t left = file.size;
    bool whole = Chain(file.firstCluster, clustersNeeded, [&](std::uint32_t cluster) {
        std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(left, clusterBytes_));
        if (!image_->Read(ClusterOffset(cluster), length, bytes.data())) {
            return false;
        }
        // Pieces go out before the rest of the chain is known to be good, so a caller that gets
        // false may already hold part of the file.
        piece(bytes.data(), length);
        left -= length;
        return true;
    });
    // Chain accepts a chain that ends early; the bytes still left reveal it.
    return whole && left == 0;
}
