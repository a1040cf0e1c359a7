// Why the collector did not take an entry: the reason byte of a file not
// taken note (the first four are the data file's own KVD_NOT_ values), and
// the words the summary and --list-skipped use for it.
#pragma once

#include <array>

#include "suite/export/kvd.h"

constexpr BYTE KVD_NOT_NOSHORTNAME = KVD_NOT_83NAME;  // no short name can be had for it
constexpr BYTE KVD_NOT_UNREADABLEDIR = 5;             // a folder that could not be listed
constexpr BYTE KVD_NOT_SYMLINK = 6;                   // a symbolic link (not followed)
constexpr BYTE KVD_NOT_SPECIAL = 7;                   // a device, pipe or socket
constexpr BYTE KVD_NOT_SAMEDOSNAME = 8;               // DOS sees it as an entry taken before it
constexpr BYTE KVD_NOT_DAMAGED = 9;                   // its clusters on a disk image are damaged
constexpr BYTE KVD_NOT_DAMAGEDDIR = 10;               // a folder of a disk image that is damaged

constexpr int kSkipReasons = 11;  // reason bytes 1 to 10

// The words for a reason, "?" for a byte that names none.
const char* SkipReasonText(BYTE reason);

// True for reasons that mean something could not be read (the collector's
// exit code says so), false for entries DOS has no place for.
bool SkipIsFailure(BYTE reason);

using SkipCounts = std::array<unsigned long, kSkipReasons>;
