// Who has a file: the workstations whose instances name it, each with the
// path it was found in there, in workstation identifier order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

struct FileHolder {
    DWORD workstationId = 0;
    std::string name;  // the workstation's name
    std::string path;  // where the file lies on it
};

// Answers 0, or the store's failure (the holders read until then are kept).
WORD ReadFileHolders(HANDLE comm, DWORD fileId, std::vector<FileHolder>& holders);

// How many distinct workstations hold the file; 0 or the store's failure.
WORD CountFileHolders(HANDLE comm, DWORD fileId, unsigned& workstations);
