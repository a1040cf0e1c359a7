// A file found block as the inventory's path and file records.
#pragma once

#include <string>
#include <string_view>

#include "inventory/store/fieldtext.h"
#include "inventory/store/records.h"
#include "suite/export/kvd.h"

// A DOS name as DOS keeps it: letters in upper case, no trailing dot, so
// that "a.txt", "A.TXT" and "a." name the file DOS would find.
inline std::string KVDDOSFORM(std::string_view text) {
    std::string form(text);
    for (char& c : form) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    while (!form.empty() && form.back() == '.') {
        form.pop_back();
    }
    return form;
}

// Fills the records from the block, names in their DOS form; false when a
// text of the block is not terminated within its field, or its name or
// path is empty.
inline bool KVDFILERECORDS(const KVD_FILEFOUND& block, PATH_RECORD& path, FILE_RECORD& file) {
    auto valid = [](std::string_view text, std::size_t width, bool mayBeEmpty) {
        return text.size() < width && (mayBeEmpty || !text.empty());
    };
    if (!valid(FIELDTEXT(block.NAME), sizeof block.NAME, false) ||
        !valid(FIELDTEXT(block.EXT), sizeof block.EXT, true) ||
        !valid(FIELDTEXT(block.PATH), sizeof block.PATH, false)) {
        return false;
    }
    std::string name = KVDDOSFORM(FIELDTEXT(block.NAME));
    std::string directory = KVDDOSFORM(FIELDTEXT(block.PATH));
    if (name.empty() || directory.empty()) {
        return false;
    }
    path = {};
    SETFIELDTEXT(path.PATH, directory);
    file = {};
    SETFIELDTEXT(file.NAME, name);
    SETFIELDTEXT(file.EXT, KVDDOSFORM(FIELDTEXT(block.EXT)));
    // A stored date or time is the DOS value in the low 16 bits.
    file.DATE = block.DATE;
    file.TIME = block.TIME;
    file.SIZE = block.SIZE;
    file.ATTR = block.ATTR;
    file.CHECKSUM = block.CHECKSUM;
    return true;
}
