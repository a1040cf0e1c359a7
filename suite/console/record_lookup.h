// Records found by what a user calls them: a product by its title, a vendor
// by its name (letter case aside), a file by its "NAME.EXT".
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

struct RecordMatch {
    DWORD id = 0;
    std::string text;  // as a list shows it, with the identifier
};

// Kind 0 product, 1 vendor, 2 file. The records whose title or name is the
// text; when none is, those whose title or name begins with it (products
// and vendors). At most `limit`, in the store's order; empty when none (or
// the store fails).
std::vector<RecordMatch> FindRecordsByName(HANDLE comm, int kind, const std::string& text,
                                           std::size_t limit = 10);
