/*
 * Scans host directory trees in two stages. TreeWalk lists the folders, has short names assigned a
 * folder at a time, and fills a list of files to take, noting the other entries in the sink.
 * Describer's threads then read and checksum the listed files while the calling thread waits for
 * each result in list order and passes it on. The sink is therefore used by one thread only, and
 * the list must not change once the Describer holds it. A false from the sink stops the scan.
 */
#include "suite/collect/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "inventory/store/fieldtext.h"
#include "suite/collect/directory_names.h"
#include "suite/collect/disk_short_names.h"
#include "suite/collect/dos_form.h"

namespace {

struct Found {
    std::string hostPath;
    std::string dosDirectory;
    ShortName shortName;
    // The size at listing time, used for the limit and the progress total; the block gets the size
    // found when the file is read.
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
    std::set<std::string> paths_;  // of the files taken
};

std::string HostChild(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's entries in byte order; `whole` false when the listing broke
// off (the entries before the break are listed).
std::vector<std::string> Names(DIR* d, bool& whole) {
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it has to be cleared before each call.
        errno = 0;
        const dirent* e = readdir(d);
        if (e == nullptr) {
            whole = errno == 0;
            break;
        }
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.emplace_back(e->d_name);
        }
    }
    // readdir promises no order; sorting makes repeated scans of the same tree list it alike.
    std::sort(names.begin(), names.end());
    return names;
}

bool TreeWalk::Walk(const Folder& folder) {
    DIR* d = opendir(folder.hostPath.c_str());
    if (d == nullptr) {
        return sink_.Skip(KVD_NOT_UNREADABLEDIR, folder.hostPath);
    }
    std::vector<Entry> entries;
    bool whole = true;
    std::vector<std::string> names = Names(d, whole);
    // A listing that broke off is noted, and the names read before the break are still taken. ok
    // turns false only when a note could not be written.
    bool ok = (whole || sink_.Skip(KVD_NOT_UNREADABLEDIR, folder.hostPath)) &&
              Sort(folder, dirfd(d), names, entries);
    if (ok) {
        // Works on the directory's open descriptor, so it is confined to this block and gone
        // before closedir.
        DiskShortNames disk(dirfd(d), folder.hostPath);
        std::vector<NamedEntry> named;
        for (const Entry& e : entries) {
            named.push_back(e.named);
        }
        AssignShortNames(named, [&disk](const std::string& longName) { return disk.Of(longName); });
        // Names are copied back by index, which relies on AssignShortNames keeping the list's
        // order and length.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].named = named[i];
        }
    }
    // Closed before the descent, so a deep tree does not hold one descriptor open for each level.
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
        // Looks at the entry itself, so a symbolic link is noted as a link and not followed, which
        // could lead out of the tree or round in a loop.
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            reason = KVD_NOT_UNREADABLE;
        } else if (S_ISLNK(st.st_mode)) {
            reason = KVD_NOT_SYMLINK;
        } else if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
            reason = KVD_NOT_SPECIAL;
        }
        if (reason != 0) {
            if (!sink_.Skip(reason, HostChild(folder.hostPath, name))) {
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
    std::string hostPath = HostChild(folder.hostPath, e.named.longName);
    // A reason here was set while the short names were assigned. A folder skipped this way takes
    // everything below it along.
    if (e.named.reason != 0) {
        return sink_.Skip(e.named.reason, hostPath);
    }
    if (e.directory) {
        return Walk({hostPath, DosChildPath(folder.dosPath, e.named.shortName.Text())});
    }
    if (folder.dosPath.size() >= sizeof KVD_FILEFOUND{}.PATH) {
        return sink_.Skip(KVD_NOT_LONGPATH, hostPath);
    }
    // The size must fit the 32-bit SIZE of the block: 4294967295 bytes are still taken, one more
    // is not.
    if (e.size > 0xFFFFFFFFULL) {
        return sink_.Skip(KVD_NOT_TOOLARGE, hostPath);
    }
    // Trees given together share one drive: a file whose DOS path another
    // tree has given already is the same DOS name.
    if (!paths_.insert(DosChildPath(folder.dosPath, e.named.shortName.Text())).second) {
        return sink_.Skip(KVD_NOT_SAMEDOSNAME, hostPath);
    }
    found_.push_back({hostPath, folder.dosPath, e.named.shortName, e.size});
    return true;
}

// The file's contents' CRC-32, its attributes and its time, with `done`
// counting the bytes read; false when it cannot be read whole.
bool Describe(const Found& f, KVD_FILEFOUND& block, std::vector<unsigned char>& buffer,
              std::atomic<std::uint64_t>& done) {
    // The path may name something else since the walk. O_NOFOLLOW refuses a link in its place, and
    // type and size are checked again on the open descriptor.
    int fd = open(f.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 0xFFFFFFFFLL;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t read = 0;
    while (ok) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
            read += static_cast<std::uint64_t>(n);
            done += static_cast<std::uint64_t>(n);
        }
    }
    // A file whose length changed during the reading counts as not read, so that SIZE and CHECKSUM
    // describe the same bytes.
    ok = ok && read == static_cast<std::uint64_t>(st.st_size);
    if (ok) {
        block.SIZE = static_cast<DWORD>(st.st_size);
        block.DATE = DosDate(st.st_mtime);
        block.TIME = DosTime(st.st_mtime);
        block.ATTR = DosAttributes(fd, st.st_mode);
        block.CHECKSUM = static_cast<DWORD>(crc);
        SETFIELDTEXT(block.NAME, f.shortName.name);
        SETFIELDTEXT(block.EXT, f.shortName.ext);
        SETFIELDTEXT(block.PATH, f.dosDirectory);
    }
    close(fd);
    return ok;
}

// Reading and checksumming are the scan's cost, so a few threads describe
// the files, each taking the next, while this one hands the blocks to the
// sink in the files' order and shows the progress.
class Describer {
  public:
    explicit Describer(const std::vector<Found>& found)
        : found_(found), results_(found.size()), ready_(found.size()) {
        // hardware_concurrency may return 0 when it does not know; the clamp makes that 1 and
        // holds larger machines to 4. With fewer files than threads, one is started for each file.
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
        for (unsigned i = 0; i < threads && i < found.size(); ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    ~Describer() {
        // Each worker finishes the file in hand and takes no other, so a scan that fails early
        // does not read the rest. The joins must come before the members go, since the workers use
        // them.
        stop_ = true;
        for (std::thread& t : workers_) {
            t.join();
        }
    }

    // The block of file `i` once it is described; false when it could not be read.
    bool Wait(std::size_t i, KVD_FILEFOUND& block, std::uint64_t total,
              const ScanProgress& progress) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!ready_[i]) {
            // The wait ends after 50 ms at the latest, so the progress moves during a large file.
            // A wake-up for another file only tests ready_ again. The progress is called with
            // mutex_ held, so no worker can store a result until it returns.
            changed_.wait_for(lock, std::chrono::milliseconds(50));
            progress(done_, total);
        }
        progress(done_, total);
        block = results_[i].block;
        return results_[i].ok;
    }

  private:
    struct Result {
        KVD_FILEFOUND block{};
        bool ok = false;
    };

    void Work() {
        std::vector<unsigned char> buffer(1 << 17);
        // The atomic increment gives each index to one thread only, so no file is described twice.
        for (std::size_t i = next_++; i < found_.size() && !stop_; i = next_++) {
            Result r;
            r.ok = Describe(found_[i], r.block, buffer, done_);
            // Held only to store the result; taken any earlier, it would make the threads read one
            // after another.
            std::lock_guard<std::mutex> lock(mutex_);
            results_[i] = r;
            ready_[i] = true;
            changed_.notify_one();
        }
    }

    const std::vector<Found>& found_;
    std::vector<Result> results_;
    // Neighbouring elements of a vector<bool> share storage, so even writes for different files
    // need the lock.
    std::vector<bool> ready_;  // under mutex_, as results_
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace

bool ScanTrees(const std::vector<std::string>& roots, char drive, ScanSink& sink,
               const ScanProgress& progress) {
    std::vector<Found> found;
    std::string root =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
    TreeWalk walk(sink, found);
    // Trees are walked in the order given, so when two hold the same DOS path, the earlier one's
    // file is taken.
    for (std::string r : roots) {
        while (r.size() > 1 && r.back() == '/') {
            r.pop_back();  // "dir/" names its files "dir/file"
        }
        if (!walk.Walk({r, root})) {
            return false;
        }
    }
    std::uint64_t total = 0;
    for (const Found& f : found) {
        total += f.size;
    }
    // Declared after found, so its threads are joined before the list they read is destroyed, also
    // on the early return.
    Describer describer(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        KVD_FILEFOUND block{};
        bool written = describer.Wait(i, block, total, progress)
                           ? sink.Take(block)
                           : sink.Skip(KVD_NOT_UNREADABLE, found[i].hostPath);
        if (!written) {
            return false;
        }
    }
    progress(total, total);
    return sink.Complete();
}
