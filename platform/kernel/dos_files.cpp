// DOS file handles: _lopen and friends over host file descriptors. Only
// descriptors opened here are accepted, so a stray handle cannot close or
// write a file the program did not open through these calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/kernel/kernel.h"

namespace {

// The descriptors handed out and not yet closed, shared by the calls here; the mutex guards
// lookups and changes.
struct OpenFiles {
    std::mutex mutex;
    std::set<int> fds;
};

// Created on first use and never destroyed, so calls made while the process exits still find the
// set.
OpenFiles& Files() {
    static auto* files = new OpenFiles;
    return *files;
}

bool IsOurs(HFILE hf) {
    OpenFiles& f = Files();
    std::lock_guard lock(f.mutex);
    return f.fds.count(hf) != 0;
}

// Opens a host file and records its descriptor; directories are not files.
HFILE OpenHost(const std::string& path, int flags, mode_t mode, int* error) {
    // O_CLOEXEC keeps the descriptor out of programs started through exec.
    int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = errno;
        return HFILE_ERROR;
    }
    // The host lets a directory be opened for reading, so the type is checked on the open
    // descriptor. Anything but a regular file is closed before it is recorded, and DosError later
    // turns EISDIR into access denied.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *error = EISDIR;
        return HFILE_ERROR;
    }
    OpenFiles& f = Files();
    std::lock_guard lock(f.mutex);
    f.fds.insert(fd);
    return fd;
}

// Looks at the two low bits only, so sharing bits drop out: 0x0042 & 3 is 2, read and write. The
// value 3 names no access mode and gives -1.
int AccessFlags(unsigned mode) {
    switch (mode & 3) {
        case OF_READ:
            return O_RDONLY;
        case OF_WRITE:
            return O_WRONLY;
        case OF_READWRITE:
            return O_RDWR;
        default:
            return -1;
    }
}

UINT DosError(int error, const std::string& path) {
    switch (error) {
        case ENOENT: {
            // The host reports ENOENT for a missing file and a missing directory alike, so the
            // directory part is probed to tell them apart. For "data/x.txt" that is "data/": error
            // 2 if it exists, 3 if not. Keeping the slash makes "/x.txt" probe "/".
            const size_t slash = path.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
            return access(dir.c_str(), F_OK) == 0 ? DOSERR_FILE_NOT_FOUND : DOSERR_PATH_NOT_FOUND;
        }
        case ENOTDIR:
            return DOSERR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return DOSERR_TOO_MANY_OPEN_FILES;
        default:
            return DOSERR_ACCESS_DENIED;
    }
}

// Repeats short reads until count bytes or end of file, so a result below count means the file
// ended. A failure gives -1 even after some bytes arrived.
long ReadAll(HFILE hf, void* buffer, long count) {
    if (!IsOurs(hf) || buffer == nullptr || count < 0) {
        return -1;
    }
    long done = 0;
    while (done < count) {
        ssize_t n = read(hf, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

// Unlike ReadAll, a failure after some progress returns the bytes already written, and -1 only
// when none were. A null buffer is accepted for count 0, which truncates.
long WriteAll(HFILE hf, const void* buffer, long count) {
    if (!IsOurs(hf) || count < 0 || (buffer == nullptr && count > 0)) {
        return -1;
    }
    if (count == 0) {
        // Writing nothing cuts the file at the current position, as in DOS.
        off_t pos = lseek(hf, 0, SEEK_CUR);
        return pos >= 0 && ftruncate(hf, pos) == 0 ? 0 : -1;
    }
    long done = 0;
    while (done < count) {
        ssize_t n =
            write(hf, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

}  // namespace

HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode) {
    const int access = AccessFlags(static_cast<unsigned>(fnOpenMode));
    if (lpszFileName == nullptr || access < 0) {
        return HFILE_ERROR;
    }
    int error = 0;
    return OpenHost(ResolveDosPath(lpszFileName), access, 0, &error);
}

HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute) {
    if (lpszFileName == nullptr) {
        return HFILE_ERROR;
    }
    // The mode applies only when the file is created, less the umask. Even with 0444 the handle
    // returned here can write.
    const mode_t mode = (fnAttribute & 1) != 0 ? 0444 : 0666;  // bit 0: read-only
    int error = 0;
    return OpenHost(ResolveDosPath(lpszFileName), O_RDWR | O_CREAT | O_TRUNC, mode, &error);
}

UINT _lread(HFILE hf, void* hpvBuffer, UINT cbBuffer) {
    const long n = ReadAll(hf, hpvBuffer, cbBuffer);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE hf, const void* hpvBuffer, UINT cbBuffer) {
    const long n = WriteAll(hf, hpvBuffer, cbBuffer);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE hf, void* hpvBuffer, LONG cbBuffer) {
    const long n = ReadAll(hf, hpvBuffer, cbBuffer);
    return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _hwrite(HFILE hf, const void* hpvBuffer, LONG cbBuffer) {
    const long n = WriteAll(hf, hpvBuffer, cbBuffer);
    return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

LONG _llseek(HFILE hf, LONG lOffset, int nOrigin) {
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!IsOurs(hf) || nOrigin < FILE_BEGIN || nOrigin > FILE_END) {
        return HFILE_ERROR;
    }
    // The FILE_ constants 0 to 2 index whence directly, hence the range check above. A position
    // beyond INT32_MAX is reported as an error.
    const off_t pos = lseek(hf, lOffset, whence[nOrigin]);
    return pos < 0 || pos > INT32_MAX ? HFILE_ERROR : static_cast<LONG>(pos);
}

HFILE _lclose(HFILE hf) {
    OpenFiles& f = Files();
    std::lock_guard lock(f.mutex);
    // The record goes before the descriptor is closed, because the host may reuse the number at
    // once. The handle is forgotten even if close fails.
    if (f.fds.erase(hf) == 0) {
        return HFILE_ERROR;
    }
    return close(hf) == 0 ? 0 : HFILE_ERROR;
}

HFILE OpenFile(LPCSTR lpszFileName, OFSTRUCT* lpOpenBuff, UINT fuMode) {
    if (lpOpenBuff == nullptr) {
        return HFILE_ERROR;
    }
    // OF_REOPEN opens the path an earlier call left in the structure.
    char name[OFS_MAXPATHNAME];
    const char* source = (fuMode & OF_REOPEN) != 0 ? lpOpenBuff->szPathName : lpszFileName;
    if (source == nullptr) {
        return HFILE_ERROR;
    }
    // The name is copied out before the structure is cleared, since with OF_REOPEN it lives inside
    // that structure. At most 127 characters are taken, leaving room for the NUL.
    const std::size_t len = strnlen(source, sizeof name - 1);
    std::memcpy(name, source, len);
    name[len] = '\0';
    // A reopened path was already resolved by the earlier call, so it is used as it stands.
    const std::string path =
        (fuMode & OF_REOPEN) != 0 ? std::string(name) : ResolveDosPath(lpszFileName);

    std::memset(lpOpenBuff, 0, sizeof *lpOpenBuff);
    lpOpenBuff->cBytes = sizeof *lpOpenBuff;
    lpOpenBuff->fFixedDisk = 1;
    std::strncpy(lpOpenBuff->szPathName, path.c_str(), OFS_MAXPATHNAME - 1);
    // OF_PARSE stops here: the structure is filled in and no file is touched.
    if ((fuMode & OF_PARSE) != 0) {
        return 0;
    }

    int error = 0;
    HFILE hf = HFILE_ERROR;
    // Deleting opens nothing; the 1 returned on success is not a handle.
    if ((fuMode & OF_DELETE) != 0) {
        if (unlink(path.c_str()) == 0) {
            return 1;
        }
        error = errno;
    } else {
        const int access = AccessFlags(fuMode);
        const int create = (fuMode & OF_CREATE) != 0 ? O_CREAT | O_TRUNC : 0;
        if (access >= 0) {
            hf = OpenHost(path, access | create, 0666, &error);
        }
        if (access < 0) {
            error = EINVAL;
        }
    }
    if (hf == HFILE_ERROR) {
        lpOpenBuff->nErrCode = DosError(error, path);
        return HFILE_ERROR;
    }
    // OF_EXIST only tests that the file opens, so the returned number is already closed and later
    // calls must not use it.
    if ((fuMode & OF_EXIST) != 0) {
        _lclose(hf);
    }
    return hf;
}
