// A small writer of workstation data files for the tests: well-formed
// blocks, and whatever cut or malformed bytes a case needs.
#pragma once

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "inventory/store/fieldtext.h"
#include "suite/export/kvd.h"

namespace importtest {

using Key = std::array<BYTE, 8>;

// Each writer appends to bytes and returns the object, so a file is built as one chain in the
// order its blocks shall appear. Nothing is checked, which lets a test put blocks in a wrong order
// or leave some out.
class KvdBytes {
  public:
    KvdBytes& Magic() { return Raw(std::string(reinterpret_cast<const char*>(KVD_MAGIC), 4)); }
    KvdBytes& Raw(const std::string& raw) {
        bytes += raw;
        return *this;
    }
    KvdBytes& Block(const KVD_OID& oid, WORD kind, const std::string& data) {
        // The length field is a WORD, so it agrees with the data only up to 65535 bytes.
        return Head(oid, kind, static_cast<WORD>(data.size())).Raw(data);
    }
    // A head whose length field says `length`, whatever data follow.
    KvdBytes& Head(const KVD_OID& oid, WORD kind, WORD length) {
        KVD_HEAD head;
        std::memcpy(head.OID, oid, 8);
        head.KIND = kind;
        head.LENGTH = length;
        // The head is written as it lies in memory, so the packing and byte order of KVD_HEAD are
        // those of the file.
        return Raw(std::string(reinterpret_cast<const char*>(&head), sizeof head));
    }
    KvdBytes& KeyBlock(const Key& key) {
        return Block(KVD_OID_WKSTKEY, 0, std::string(key.begin(), key.end()));
    }
    KvdBytes& NameBlock(const std::string& name) {
        // The terminator is part of the data: WS01 gives a block of length 5.
        return Block(KVD_OID_WKSTNAME, 0, name + std::string(1, '\0'));
    }
    KvdBytes& Header(const Key& key, const std::string& name) {
        return Magic().KeyBlock(key).NameBlock(name);
    }
    // DATA is copied byte for byte, so it must be a plain structure without pointers or strings
    // that own memory.
    template <typename DATA>
    KvdBytes& Data(const KVD_OID& oid, const DATA& data, WORD kind = KVD_KIND_DATA) {
        return Block(oid, kind, std::string(reinterpret_cast<const char*>(&data), sizeof data));
    }
    KvdBytes& File(const char* dir, const char* name, const char* ext, DWORD size,
                   DWORD checksum = 0) {
        KVD_FILEFOUND f{};
        // DOS dates count years from 1980 in the bits from 9 up, with the month in bits 5 to 8 and
        // the day below: 7168 + 96 + 15 = 7279.
        f.DATE = (14 << 9) | (3 << 5) | 15;  // 1994-03-15
        // The time is 14:30:00, with the hour from bit 11, the minute from bit 5 and the seconds,
        // in steps of two, left zero.
        f.TIME = (14 << 11) | (30 << 5);
        f.SIZE = size;
        f.ATTR = 0x20;
        f.CHECKSUM = checksum;
        SETFIELDTEXT(f.NAME, name);
        SETFIELDTEXT(f.EXT, ext);
        SETFIELDTEXT(f.PATH, dir);
        return Data(KVD_OID_FILEFOUND, f);
    }
    KvdBytes& Done(DWORD files, DWORD notTaken = 0) {
        return Data(KVD_OID_SCANDONE, KVD_SCANDONE{files, notTaken});
    }
    KvdBytes& Started(DWORD stamp) { return Data(KVD_OID_SCANSTART, KVD_SCANSTART{stamp}); }
    // Takes bytes off the end, leaving the length field of the last block as it was, which makes a
    // truncated file. The count must not exceed the bytes written, or the subtraction wraps.
    KvdBytes& Cut(std::size_t count) {
        bytes.resize(bytes.size() - count);
        return *this;
    }
    void WriteTo(const std::string& path) const {
        // Binary mode keeps bytes equal to a newline from being translated. The temporary stream
        // closes at the end of the statement, so the file can be read on return.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }

    std::string bytes;
};

}  // namespace importtest
