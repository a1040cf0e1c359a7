// The MIB compiled into MIBDB: the text of corvane.mib.
#pragma once

namespace mibdb {

extern const char* const kDefaultMibText;
extern const char* const kDefaultMibName;  // names it in error messages

}  // namespace mibdb
