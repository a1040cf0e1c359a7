// The blocks of a workstation data file the collector wrote, for the
// tests to look at: the file found blocks and the file not taken notes.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "suite/export/kvd.h"

namespace collecttest {

struct Note {
    BYTE reason;
    std::string path;
};

struct KvdContents {
    bool valid = false;  // magic, header and a last scan complete block
    std::vector<KVD_FILEFOUND> files;
    std::vector<Note> notes;
    KVD_SCANDONE done{};
};

inline KvdContents ReadKvd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    KvdContents c;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), KVD_MAGIC, 4) != 0) {
        return c;
    }
    std::size_t at = 4;
    bool ended = false;
    while (at + KVD_HEADLENGTH <= bytes.size()) {
        KVD_HEAD head;
        std::memcpy(&head, bytes.data() + at, sizeof head);
        at += KVD_HEADLENGTH;
        if (at + head.LENGTH > bytes.size()) {
            return c;
        }
        const char* data = bytes.data() + at;
        ended = false;
        if (std::memcmp(head.OID, KVD_OID_FILEFOUND, 8) == 0 &&
            head.LENGTH == sizeof(KVD_FILEFOUND)) {
            KVD_FILEFOUND f;
            std::memcpy(&f, data, sizeof f);
            c.files.push_back(f);
        } else if (std::memcmp(head.OID, KVD_OID_NOTTAKEN, 8) == 0 && head.LENGTH >= 2) {
            c.notes.push_back({static_cast<BYTE>(data[0]), std::string(data + 1)});
        } else if (std::memcmp(head.OID, KVD_OID_SCANDONE, 8) == 0 &&
                   head.LENGTH == sizeof c.done) {
            std::memcpy(&c.done, data, sizeof c.done);
            ended = true;
        }
        at += head.LENGTH;
    }
    c.valid = ended && at == bytes.size();
    return c;
}

// "C:\DIR\NAME.EXT" of a file found block.
inline std::string FullPath(const KVD_FILEFOUND& f) {
    std::string dir = f.PATH;
    std::string name = f.NAME;
    if (f.EXT[0] != '\0') {
        name += std::string(".") + f.EXT;
    }
    return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

}  // namespace collecttest
