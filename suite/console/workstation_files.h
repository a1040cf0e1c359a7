// A workstation's files: each instance with its path, the file's size and
// date, and the products it is linked to ("not recognised" for none), in
// the order of path and name.
#pragma once

#include <string>
#include <vector>

#include "inventory/store/records.h"

struct WorkstationFile {
    FILE_RECORD file{};
    std::string path;
    std::vector<std::string> products;  // titles; empty: not recognised
};

// Answers 0, or the store's failure (what was read until then is kept).
WORD ReadWorkstationFiles(HANDLE comm, DWORD workstationId, std::vector<WorkstationFile>& files);

// "Quill 5.1; Quill Spell 5.1", or "not recognised".
std::string ProductsText(const WorkstationFile& file);
