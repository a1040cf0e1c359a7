// How a host file looks on a DOS disk: its packed date and time and its
// attribute bits.
#pragma once

#include <ctime>

#include "platform/base/win16types.h"

// The local time as DOS packs it; times before 1980 count as 1980-01-01
// 00:00:00 and after 2107 as 2107-12-31 23:59:58.
WORD DosDate(std::time_t when);
WORD DosTime(std::time_t when);

// The attributes of an open file: a FAT file system's own bits when it
// answers for them, otherwise read-only when its owner may not write it.
BYTE DosAttributes(int fd, unsigned mode);
