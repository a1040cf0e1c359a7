// Writing a MIB as the text of a MIB file, which ParseMib reads back into
// the same MIB.
#pragma once

#include <string>

#include "suite/mibdb/mib_model.h"

namespace mibdb {

// Types and locations are written as numbers; a field's "otherwise" line only
// when it has a text.
std::string MibText(const Mib& mib);

}  // namespace mibdb
