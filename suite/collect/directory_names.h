// The short names of one folder's entries, files and folders alike, as DOS
// would meet them there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win16types.h"
#include "suite/collect/short_name.h"

struct NamedEntry {
    std::string longName;
    BYTE reason = 0;  // 0 when it has a short name, else KVD_NOT_NOSHORTNAME or _SAMEDOSNAME
    ShortName shortName;
};

// The short name the file system keeps for a long name, if it keeps one.
using DiskNameLookup = std::function<std::optional<std::string>(const std::string& longName)>;

// Gives each entry (in a fixed order: the first of two names DOS sees as
// one keeps it, the other is "same DOS name") its short name: the one the
// disk keeps, else its own name when it is 8.3, else an alias made as
// Windows makes it, numbered in the entries' order so that a second scan
// of the same folder gives the same aliases.
void AssignShortNames(std::vector<NamedEntry>& entries, const DiskNameLookup& diskName);
