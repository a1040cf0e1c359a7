// libFuzzer target for the FAT image reader: the partition table, the boot
// sector, every folder and every file of whatever volume the bytes hold.
// The walk reads each folder once, as the collector's does.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "suite/collect/fatimage/fat_volume.h"
#include "suite/collect/fatimage/partition_table.h"

namespace {

void Walk(const FatVolume& v, const FatFolder& folder, std::set<std::uint32_t>& seen, int depth) {
    for (const FatEntry& e : folder.entries) {
        if (!e.directory()) {
            std::uint32_t sum = 0;
            v.ReadFile(e, [&sum](const std::uint8_t* bytes, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) {
                    sum += bytes[i];
                }
            });
        } else if (depth < 40 && seen.insert(e.firstCluster).second) {
            Walk(v, v.Folder(e.firstCluster), seen, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryImage image(data, size);
    ReadPartitions(image);
    std::string error;
    std::optional<std::uint64_t> offset = VolumeOffset(image, 0, error);
    if (!offset) {
        return 0;
    }
    std::optional<FatVolume> v = FatVolume::Open(image, *offset, error);
    if (v) {
        std::set<std::uint32_t> seen{v->RootCluster()};
        Walk(*v, v->Root(), seen, 0);
    }
    return 0;
}
