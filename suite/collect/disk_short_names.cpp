#include "suite/collect/disk_short_names.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

std::string DirentName(const __fat_dirent& d) {
    std::size_t length = std::min<std::size_t>(d.d_reclen, sizeof d.d_name);
    return std::string(d.d_name, strnlen(d.d_name, length));
}

}  // namespace

DiskShortNames::DiskShortNames(int dirFd, const std::string& dirPath) : dirPath_(dirPath) {
    struct statfs fs;
    if (fstatfs(dirFd, &fs) != 0) {
        return;
    }
    if (fs.f_type == MSDOS_SUPER_MAGIC) {
        ReadFatNames(dirFd);
    } else if (fs.f_type == FUSE_SUPER_MAGIC) {
        ntfs3g_ = true;  // only ntfs-3g answers for the attribute; others say ENODATA
    }
}

// The vfat driver lists a folder's entries as pairs, the stored short name
// and the long name (empty when the entry has none), from the position of
// a descriptor of its own.
void DiskShortNames::ReadFatNames(int dirFd) {
    int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    __fat_dirent pair[2];
    std::memset(pair, 0, sizeof pair);
    while (ioctl(fd, VFAT_IOCTL_READDIR_BOTH, pair) > 0) {
        std::string shortName = DirentName(pair[0]);
        std::string longName = pair[1].d_reclen != 0 ? DirentName(pair[1]) : shortName;
        fatNames_[longName] = shortName;
        fat_ = true;
        std::memset(pair, 0, sizeof pair);
    }
    close(fd);
}

std::optional<std::string> DiskShortNames::Of(const std::string& longName) const {
    if (fat_) {
        auto it = fatNames_.find(longName);
        if (it != fatNames_.end()) {
            return it->second;
        }
        return std::nullopt;
    }
    if (!ntfs3g_) {
        return std::nullopt;
    }
    char name[64];
    std::string path = dirPath_ + "/" + longName;
    ssize_t n = lgetxattr(path.c_str(), "system.ntfs_dos_name", name, sizeof name);
    if (n <= 0) {
        return std::nullopt;
    }
    return std::string(name, static_cast<std::size_t>(n));
}
