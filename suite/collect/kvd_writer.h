// Writes a workstation data file block by block (kvd.h).
#pragma once

#include <cstdio>
#include <string>

#include "suite/export/kvd.h"

class KvdWriter {
  public:
    KvdWriter() = default;
    ~KvdWriter();
    KvdWriter(const KvdWriter&) = delete;
    KvdWriter& operator=(const KvdWriter&) = delete;

    // Starts the file at `path` (written beside it and renamed into place
    // by Finish, so a failed collection never leaves a partial file).
    bool Open(const std::string& path);
    // The magic and the two header blocks.
    bool WriteHeader(const BYTE (&key)[8], const std::string& name);
    // One block; data longer than KVD_MAXDATA is refused.
    bool WriteBlock(const KVD_OID& oid, WORD kind, const void* data, std::size_t length);
    template <typename BLOCK>
    bool Write(const KVD_OID& oid, const BLOCK& block) {
        return WriteBlock(oid, KVD_KIND_DATA, &block, sizeof block);
    }
    // Flushes, closes and puts the file in place.
    bool Finish();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporary_;
    bool ok_ = true;
};
