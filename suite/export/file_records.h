// A file found block as the inventory's path and file records.
#pragma once

#include "inventory/store/fieldtext.h"
#include "inventory/store/records.h"
#include "suite/export/kvd.h"

// Fills the records from the block; false when a text of the block is not
// terminated within its field, or its name or path is empty.
inline bool KVDFILERECORDS(const KVD_FILEFOUND& block, PATH_RECORD& path, FILE_RECORD& file) {
    auto valid = [](std::string_view text, std::size_t width, bool mayBeEmpty) {
        return text.size() < width && (mayBeEmpty || !text.empty());
    };
    if (!valid(FIELDTEXT(block.NAME), sizeof block.NAME, false) ||
        !valid(FIELDTEXT(block.EXT), sizeof block.EXT, true) ||
        !valid(FIELDTEXT(block.PATH), sizeof block.PATH, false)) {
        return false;
    }
    path = {};
    SETFIELDTEXT(path.PATH, FIELDTEXT(block.PATH));
    file = {};
    SETFIELDTEXT(file.NAME, FIELDTEXT(block.NAME));
    SETFIELDTEXT(file.EXT, FIELDTEXT(block.EXT));
    // A stored date or time is the DOS value in the low 16 bits.
    file.DATE = block.DATE;
    file.TIME = block.TIME;
    file.SIZE = block.SIZE;
    file.ATTR = block.ATTR;
    file.CHECKSUM = block.CHECKSUM;
    return true;
}
