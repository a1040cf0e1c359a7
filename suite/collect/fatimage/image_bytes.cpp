/*
 * Checks the bounds of each read in one place, then passes it to a file or memory reader. The
 * ReadWithin overrides do no range check themselves and rely on Read for it.
 */
#include "suite/collect/fatimage/image_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ImageBytes::Read(std::uint64_t offset, std::size_t length, void* into) const {
    // Written as a subtraction because offset + length could overflow; the first test keeps size_
    // - offset from wrapping.
    if (offset > size_ || length > size_ - offset) {
        return false;
    }
    return length == 0 || ReadWithin(offset, length, into);
}

std::unique_ptr<FileImage> FileImage::Open(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        // Taken before close, which may change errno.
        error = std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return nullptr;
    }
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
        close(fd);
        error = "not a file";
        return nullptr;
    }
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // fstat gives no usable length for a block device, so its size is found by seeking to the end.
    if (S_ISBLK(st.st_mode)) {
        off_t end = lseek(fd, 0, SEEK_END);
        size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
    // The object now owns the descriptor and closes it when destroyed.
    return std::unique_ptr<FileImage>(new FileImage(fd, size));
}

FileImage::~FileImage() {
    close(fd_);
}

bool FileImage::ReadWithin(std::uint64_t offset, std::size_t length, void* into) const {
    auto* bytes = static_cast<char*>(into);
    while (length > 0) {
        ssize_t n = pread(fd_, bytes, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 means the file ends sooner than its size at opening said.
        if (n <= 0) {
            return false;
        }
        bytes += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool MemoryImage::ReadWithin(std::uint64_t offset, std::size_t length, void* into) const {
    std::memcpy(into, data_ + offset, length);
    return true;
}
