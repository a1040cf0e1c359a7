// The import's view of a data file: exact reads, its length, the bytes
// taken so far, and the percentage those make.
#include <poll.h>

#include <cstring>

#include "import/driver.h"

InputFile::InputFile(std::FILE* file) : file_(file) {
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        long end = std::ftell(file_);
        length_ = end > 0 ? static_cast<DWORD>(end) : 0;
    }
    std::fseek(file_, 0, SEEK_SET);
}

bool InputFile::Read(void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file_) == count;
}

DWORD InputFile::Position() const {
    long at = std::ftell(file_);
    return at > 0 ? static_cast<DWORD>(at) : 0;
}

bool InputFile::WouldWait() const {
    pollfd ready = {fileno(file_), POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
}

DWORD InputFile::FileBlocksLeft() {
    DWORD count = 0;
    if (std::fseek(file_, 0, SEEK_CUR) != 0) {
        return 0;  // a pipe: what is still to come is not known
    }
    KVD_HEAD head;
    while (Read(&head, sizeof head)) {
        count += std::memcmp(head.OID, KVD_OID_FILEFOUND, sizeof head.OID) == 0 ? 1 : 0;
        if (std::fseek(file_, head.LENGTH, SEEK_CUR) != 0) {
            break;
        }
    }
    return count;
}

int ImportPercentage(DWORD position, DWORD length) {
    // The divisor is the length / 100 in 32 bits, so long files count
    // right; a file under 100 bytes has none and shows 100 once read.
    DWORD divisor = length / 100;
    if (divisor == 0) {
        return position >= length ? 100 : 0;
    }
    DWORD percent = position / divisor;
    return percent > 100 ? 100 : static_cast<int>(percent);
}
