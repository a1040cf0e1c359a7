#include "suite/collect/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "inventory/store/fieldtext.h"
#include "suite/collect/directory_names.h"
#include "suite/collect/disk_short_names.h"
#include "suite/collect/dos_form.h"

namespace {

struct Found {
    std::string hostPath;
    std::string dosDirectory;
    ShortName shortName;
    std::uint64_t size = 0;
};

struct Folder {
    std::string hostPath;
    std::string dosPath;
};

class TreeWalk {
  public:
    TreeWalk(ScanSink& sink, std::vector<Found>& found) : sink_(sink), found_(found) {}

    // Lists `folder` and, depth first in name order, every folder below it.
    bool Walk(const Folder& folder);

  private:
    struct Entry {
        NamedEntry named;
        bool directory = false;
        std::uint64_t size = 0;
    };

    bool Sort(const Folder& folder, int dirFd, const std::vector<std::string>& names,
              std::vector<Entry>& entries);
    bool Take(const Folder& folder, const Entry& e);

    ScanSink& sink_;
    std::vector<Found>& found_;
};

std::vector<std::string> Names(DIR* d) {
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.emplace_back(e->d_name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool TreeWalk::Walk(const Folder& folder) {
    DIR* d = opendir(folder.hostPath.c_str());
    if (d == nullptr) {
        return sink_.Skip(KVD_NOT_UNREADABLEDIR, folder.hostPath);
    }
    std::vector<Entry> entries;
    bool ok = Sort(folder, dirfd(d), Names(d), entries);
    if (ok) {
        DiskShortNames disk(dirfd(d), folder.hostPath);
        std::vector<NamedEntry> named;
        for (const Entry& e : entries) {
            named.push_back(e.named);
        }
        AssignShortNames(named, [&disk](const std::string& longName) { return disk.Of(longName); });
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].named = named[i];
        }
    }
    closedir(d);
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        ok = Take(folder, entries[i]);
    }
    return ok;
}

// Keeps the folders and regular files (the entries a DOS disk can hold);
// notes the others under their reason.
bool TreeWalk::Sort(const Folder& folder, int dirFd, const std::vector<std::string>& names,
                    std::vector<Entry>& entries) {
    for (const std::string& name : names) {
        struct stat st;
        BYTE reason = 0;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            reason = KVD_NOT_UNREADABLE;
        } else if (S_ISLNK(st.st_mode)) {
            reason = KVD_NOT_SYMLINK;
        } else if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
            reason = KVD_NOT_SPECIAL;
        }
        if (reason != 0) {
            if (!sink_.Skip(reason, folder.hostPath + "/" + name)) {
                return false;
            }
            continue;
        }
        Entry e;
        e.named.longName = name;
        e.directory = S_ISDIR(st.st_mode);
        e.size = static_cast<std::uint64_t>(st.st_size);
        entries.push_back(std::move(e));
    }
    return true;
}

bool TreeWalk::Take(const Folder& folder, const Entry& e) {
    std::string hostPath = folder.hostPath + "/" + e.named.longName;
    if (e.named.reason != 0) {
        return sink_.Skip(e.named.reason, hostPath);
    }
    if (e.directory) {
        return Walk({hostPath, DosChildPath(folder.dosPath, e.named.shortName.Text())});
    }
    if (folder.dosPath.size() >= sizeof KVD_FILEFOUND{}.PATH) {
        return sink_.Skip(KVD_NOT_LONGPATH, hostPath);
    }
    if (e.size > 0xFFFFFFFFULL) {
        return sink_.Skip(KVD_NOT_TOOLARGE, hostPath);
    }
    found_.push_back({hostPath, folder.dosPath, e.named.shortName, e.size});
    return true;
}

// The file's contents' CRC-32, its attributes and its time; false when it
// cannot be read.
bool Describe(const Found& f, KVD_FILEFOUND& block, std::uint64_t& done, std::uint64_t total,
              const ScanProgress& progress) {
    int fd = open(f.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 0xFFFFFFFFLL;
    uLong crc = crc32(0L, Z_NULL, 0);
    static unsigned char buffer[1 << 17];
    std::uint64_t read = 0;
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            crc = crc32(crc, buffer, static_cast<uInt>(n));
            read += static_cast<std::uint64_t>(n);
            progress(done + read, total);
        }
    }
    ok = ok && read == static_cast<std::uint64_t>(st.st_size);
    done += f.size;
    if (ok) {
        block.SIZE = static_cast<DWORD>(st.st_size);
        block.DATE = DosDate(st.st_mtime);
        block.TIME = DosTime(st.st_mtime);
        block.ATTR = DosAttributes(fd, st.st_mode);
        block.CHECKSUM = static_cast<DWORD>(crc);
    }
    close(fd);
    return ok;
}

}  // namespace

bool ScanTrees(const std::vector<std::string>& roots, char drive, ScanSink& sink,
               const ScanProgress& progress) {
    std::vector<Found> found;
    std::string root =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
    TreeWalk walk(sink, found);
    for (const std::string& r : roots) {
        if (!walk.Walk({r, root})) {
            return false;
        }
    }
    std::uint64_t total = 0;
    for (const Found& f : found) {
        total += f.size;
    }
    std::uint64_t done = 0;
    for (const Found& f : found) {
        KVD_FILEFOUND block{};
        bool written = false;
        if (!Describe(f, block, done, total, progress)) {
            written = sink.Skip(KVD_NOT_UNREADABLE, f.hostPath);
        } else {
            SETFIELDTEXT(block.NAME, f.shortName.name);
            SETFIELDTEXT(block.EXT, f.shortName.ext);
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
