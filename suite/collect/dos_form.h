// How a host file looks on a DOS disk: its 8.3 name, its directory as a DOS
// path, its packed date and time and its attribute bits.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/base/win16types.h"

// Splits a host file name into the DOS name and extension, upper case;
// false when it is not a DOS 8.3 name (too long, several dots, a leading
// dot, or a character DOS names cannot hold).
bool DosNameOf(const std::string& hostName, std::string& name, std::string& ext);

// "C:\" followed by the directories, each of which must be an 8.3 name;
// false when one is not.
bool DosDirectoryOf(char drive, const std::vector<std::string>& directories, std::string& path);

// The local time as DOS packs it; times before 1980 count as 1980-01-01
// 00:00:00 and after 2107 as 2107-12-31 23:59:58.
WORD DosDate(std::time_t when);
WORD DosTime(std::time_t when);

// The attributes of an open file: a FAT file system's own bits when it
// answers for them, otherwise read-only when its owner may not write it.
BYTE DosAttributes(int fd, unsigned mode);
