// Find: the workstations, products, vendors and files whose name holds the
// text typed, in any letter case, read from the store in the order of each
// set's name key.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

enum class FoundKind { Workstation, Product, Vendor, File };

struct Found {
    FoundKind kind;
    DWORD id;
    std::string name;  // as the lists show it ("QUILL.EXE" for a file)
};

struct FindResult {
    std::vector<Found> found;  // workstations, then products, vendors, files
    bool more = false;         // stopped at the limit: more would match
    WORD status = 0;           // 0, or the store's failure that broke the search off
};

constexpr size_t kFindLimit = 500;

// Text of at least one character; at most `limit` matches are kept.
FindResult FindInInventory(HANDLE comm, const std::string& text, size_t limit = kFindLimit);

// "Workstation", "Product", "Vendor", "File".
const char* FoundKindText(FoundKind kind);
