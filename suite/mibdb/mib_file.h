// Reading a MIB file (the format is described in README.md beside this file).
#pragma once

#include <string>
#include <string_view>

#include "suite/mibdb/mib_model.h"

namespace mibdb {

// Reads the MIB text `text`; `source` names it in error messages. On failure
// returns false with "SOURCE:LINE: what is wrong" in `error` and leaves `out`
// alone.
bool ParseMib(std::string_view text, const std::string& source, Mib& out, std::string& error);

// Reads the MIB file at `path` (errors as ParseMib, or "PATH: cannot read").
bool ReadMibFile(const std::string& path, Mib& out, std::string& error);

}  // namespace mibdb
