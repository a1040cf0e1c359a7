// How the console's lists write a stored file: "NAME.EXT" (the name alone
// when it has no extension) and its date as UTILS writes it.
#pragma once

#include <string>

#include "inventory/store/records.h"

std::string FileNameText(const FILE_RECORD& file);
std::string FileDateText(const FILE_RECORD& file);
