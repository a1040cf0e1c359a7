// Workstations by key, name and identifier in the station set.
#pragma once

#include <string_view>

#include "suite/export/station_record.h"

namespace exportdb {

// Positions the cursor on the station with that value of its key; the
// store's status (0 found, 4 none).
WORD FindStationById(STATION_CURSOR& stations, DWORD id);
WORD FindStationByKey(STATION_CURSOR& stations, const BYTE* key);
WORD FindStationByName(STATION_CURSOR& stations, std::string_view name);

// The name a name block or a caller hands over: its characters up to the
// terminator within 64 bytes, cut to 63.
std::string_view BoundedName(const char* text);

}  // namespace exportdb
