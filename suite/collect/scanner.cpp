#include "suite/collect/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "inventory/store/fieldtext.h"
#include "suite/collect/dos_form.h"

namespace {

struct Found {
    std::string hostPath;
    std::vector<std::string> directories;  // below the root
    std::string name;
    std::uint64_t size = 0;
};

// Every regular file under `dir`, in name order; symbolic links are not
// followed (they are no part of a DOS disk).
void List(const std::string& dir, std::vector<std::string>& below, std::vector<Found>& out) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.emplace_back(e->d_name);
        }
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = dir;
        path.append("/").append(name);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            below.push_back(name);
            List(path, below, out);
            below.pop_back();
        } else if (S_ISREG(st.st_mode)) {
            out.push_back({path, below, name, static_cast<std::uint64_t>(st.st_size)});
        }
    }
}

bool Note(KvdWriter& out, BYTE reason, const std::string& hostPath) {
    BYTE data[KVD_MAXDATA];
    data[0] = reason;
    std::size_t length = std::min(hostPath.size(), static_cast<std::size_t>(KVD_MAXDATA - 2));
    std::memcpy(data + 1, hostPath.data(), length);
    data[1 + length] = '\0';
    return out.WriteBlock(KVD_OID_NOTTAKEN, KVD_KIND_NOTE, data, length + 2);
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
    bool ok = fstat(fd, &st) == 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    static unsigned char buffer[1 << 16];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            crc = crc32(crc, buffer, static_cast<uInt>(n));
            done += static_cast<std::uint64_t>(n);
            progress(done, total);
        }
    }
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

bool ScanTrees(const std::vector<std::string>& roots, char drive, KvdWriter& out,
               ScanTotals& totals, const ScanProgress& progress) {
    std::vector<Found> found;
    for (const std::string& root : roots) {
        std::vector<std::string> below;
        List(root, below, found);
    }
    std::uint64_t total = 0;
    for (const Found& f : found) {
        total += f.size;
    }
    std::uint64_t done = 0;
    for (const Found& f : found) {
        KVD_FILEFOUND block{};
        std::string name, ext, dir;
        BYTE reason = 0;
        if (!DosNameOf(f.name, name, ext) || !DosDirectoryOf(drive, f.directories, dir)) {
            reason = KVD_NOT_83NAME;
            ++totals.not83;
        } else if (!SETFIELDTEXT(block.PATH, dir)) {
            reason = KVD_NOT_LONGPATH;
            ++totals.longPath;
        } else if (f.size > 0xFFFFFFFFULL) {
            reason = KVD_NOT_TOOLARGE;
            ++totals.tooLarge;
        } else if (!Describe(f, block, done, total, progress)) {
            reason = KVD_NOT_UNREADABLE;
            ++totals.unreadable;
        }
        bool written = false;
        if (reason != 0) {
            done += f.size;
            written = Note(out, reason, f.hostPath);
        } else {
            SETFIELDTEXT(block.NAME, name);
            SETFIELDTEXT(block.EXT, ext);
            ++totals.files;
            totals.bytes += block.SIZE;
            written = out.Write(KVD_OID_FILEFOUND, block);
        }
        if (!written) {
            return false;
        }
    }
    progress(total, total);
    KVD_SCANDONE end{totals.files, totals.notTaken()};
    return out.Write(KVD_OID_SCANDONE, end);
}
