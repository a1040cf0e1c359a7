/*
 * Writes the data file under a temporary name, the path plus ".part", which Finish renames to the
 * real one. A failed write clears ok_, after which WriteBlock refuses further blocks and Finish
 * deletes the temporary file. The order is Open, WriteHeader, the data blocks, Finish; a writer
 * destroyed before Finish removes its temporary file.
 */
#include "suite/collect/kvd_writer.h"

#include <bit>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the blocks are written as the packed structures lie in memory");

KvdWriter::~KvdWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(temporary_.c_str());
    }
}

bool KvdWriter::Open(const std::string& path) {
    path_ = path;
    temporary_ = path + ".part";
    file_ = std::fopen(temporary_.c_str(), "wb");
    ok_ = file_ != nullptr && std::fwrite(KVD_MAGIC, sizeof KVD_MAGIC, 1, file_) == 1;
    return ok_;
}

bool KvdWriter::WriteHeader(const BYTE (&key)[8], const std::string& name) {
    char text[KVD_NAMELENGTH] = {};
    std::snprintf(text, sizeof text, "%s", name.c_str());
    // The name goes out with its NUL, so its block is one byte longer than the text.
    return WriteBlock(KVD_OID_WKSTKEY, KVD_KIND_HEADER, key, sizeof key) &&
           WriteBlock(KVD_OID_WKSTNAME, KVD_KIND_HEADER, text, std::strlen(text) + 1);
}

bool KvdWriter::WriteBlock(const KVD_OID& oid, WORD kind, const void* data, std::size_t length) {
    if (!ok_ || length > KVD_MAXDATA) {
        return false;
    }
    KVD_HEAD head;
    std::memcpy(head.OID, oid, sizeof head.OID);
    head.KIND = kind;
    head.LENGTH = static_cast<WORD>(length);
    ok_ = std::fwrite(&head, sizeof head, 1, file_) == 1 &&
          (length == 0 || std::fwrite(data, length, 1, file_) == 1);
    return ok_;
}

bool KvdWriter::Finish() {
    if (file_ == nullptr) {
        return false;
    }
    bool closed = std::fclose(file_) == 0;
    // Cleared even when fclose failed, since the stream is gone either way and the destructor must
    // not close it again.
    file_ = nullptr;
    if (!ok_ || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        std::remove(temporary_.c_str());
        return false;
    }
    return true;
}
