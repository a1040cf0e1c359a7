// The files no product is linked to, by how many workstations hold them,
// most first: the work list of whoever keeps the software dictionary.
#pragma once

#include <vector>

#include "inventory/store/records.h"

struct UnrecognisedFile {
    FILE_RECORD file{};
    unsigned holders = 0;  // distinct workstations with an instance of it
};

// Fills `files` most held first (then by name, extension and the file's
// identity). Answers 0, or the store's failure that broke the walk off (the
// files found until then are kept, in that order).
WORD ListUnrecognisedFiles(HANDLE comm, std::vector<UnrecognisedFile>& files);
