/*
 * Scans a FAT volume in two passes. The walk first gathers the files to take into a list and notes
 * damaged or overlong entries in the sink as it meets them. The listed sizes then give the
 * progress its total. The second pass reads each file for its CRC-32 and hands the sink one block
 * or one damaged note for it, in walk order. A false from the sink means a block could not be
 * written and ends the scan at once.
 */
#include "suite/collect/image_scan.h"

#include <zlib.h>

#include <cctype>
#include <set>
#include <vector>

#include "inventory/store/fieldtext.h"

namespace {

// Only these four bits reach a block's ATTR; the directory and volume label bits are masked off.
constexpr std::uint8_t kDosAttributes =
    FAT_ATTR_READONLY | FAT_ATTR_HIDDEN | FAT_ATTR_SYSTEM | FAT_ATTR_ARCHIVE;

struct Found {
    std::string dosDirectory;
    FatEntry entry;
};

class ImageWalk {
  public:
    ImageWalk(const FatVolume& volume, ScanSink& sink, std::vector<Found>& found)
        : volume_(volume), sink_(sink), found_(found) {}

    // Takes the folder's files and, depth first in the folder's order, the
    // folders below it; each folder is read once, so a folder that names
    // one already read (a cycle) is damage.
    bool Walk(const FatFolder& folder, const std::string& dosPath) {
        if (folder.damaged && !sink_.Skip(KVD_NOT_DAMAGEDDIR, dosPath)) {
            return false;
        }
        for (int i = 0; i < folder.badEntries; ++i) {
            if (!sink_.Skip(KVD_NOT_DAMAGED, DosChildPath(dosPath, "?"))) {
                return false;
            }
        }
        for (const FatEntry& e : folder.entries) {
            if (!Take(e, dosPath)) {
                return false;
            }
        }
        return true;
    }

    // Marks a cluster as read without walking it. The root is entered by no entry, so without this
    // an entry pointing back at it would be walked as a new folder.
    void Visited(std::uint32_t cluster) { folders_.insert(cluster); }

  private:
    bool Take(const FatEntry& e, const std::string& dosPath) {
        std::string path = DosChildPath(dosPath, e.name);
        if (e.directory()) {
            // A path must leave at least one byte of PATH spare. A folder beyond that is noted
            // once and not entered, so nothing below it is listed.
            if (path.size() >= sizeof KVD_FILEFOUND{}.PATH) {
                return sink_.Skip(KVD_NOT_LONGPATH, path);
            }
            // The insert both tests and marks the cluster, so it has to come before the descent.
            if (e.firstCluster == 0 || !folders_.insert(e.firstCluster).second) {
                return sink_.Skip(KVD_NOT_DAMAGEDDIR, path);
            }
            return Walk(volume_.Folder(e.firstCluster), path);
        }
        if (dosPath.size() >= sizeof KVD_FILEFOUND{}.PATH) {
            return sink_.Skip(KVD_NOT_LONGPATH, path);
        }
        found_.push_back({dosPath, e});
        return true;
    }

    const FatVolume& volume_;
    ScanSink& sink_;
    std::vector<Found>& found_;
    std::set<std::uint32_t> folders_;
};

}  // namespace

bool ScanImage(const FatVolume& volume, char drive, ScanSink& sink, const ScanProgress& progress) {
    std::string root =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
    std::vector<Found> found;
    ImageWalk walk(volume, sink, found);
    // The fixed root area of FAT12 and FAT16 has no cluster of its own to mark.
    if (volume.RootCluster() != 0) {
        walk.Visited(volume.RootCluster());
    }
    FatFolder top = volume.Root();
    if (!walk.Walk(top, root)) {
        return false;
    }
    std::uint64_t total = 0;
    for (const Found& f : found) {
        total += f.entry.size;
    }
    std::uint64_t done = 0;
    for (const Found& f : found) {
        uLong crc = crc32(0L, Z_NULL, 0);
        // Within a file the progress follows the chunks through start, while done moves by the
        // listed size whatever was read, so a file that breaks off does not shift the progress of
        // those after it.
        std::uint64_t start = done;
        bool whole = volume.ReadFile(f.entry, [&](const std::uint8_t* bytes, std::size_t n) {
            crc = crc32(crc, bytes, static_cast<uInt>(n));
            progress(start + n, total);
            start += n;
        });
        done += f.entry.size;
        bool written = false;
        if (!whole) {
            written = sink.Skip(KVD_NOT_DAMAGED, DosChildPath(f.dosDirectory, f.entry.name));
        } else {
            KVD_FILEFOUND block{};
            block.DATE = f.entry.date;
            block.TIME = f.entry.time;
            block.SIZE = f.entry.size;
            block.ATTR = f.entry.attributes & kDosAttributes;
            block.CHECKSUM = static_cast<DWORD>(crc);
            SETFIELDTEXT(block.NAME, f.entry.base);
            SETFIELDTEXT(block.EXT, f.entry.ext);
            SETFIELDTEXT(block.PATH, f.dosDirectory);
            written = sink.Take(block);
        }
        if (!written) {
            return false;
        }
    }
    progress(total, total);
    return sink.Complete();
}
