// The collector's scan: every regular file under the given trees, as file
// found blocks, or as a file not taken note when DOS could not hold it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "suite/collect/kvd_writer.h"

struct ScanTotals {
    DWORD files = 0;  // file found blocks
    DWORD not83 = 0;
    DWORD longPath = 0;
    DWORD unreadable = 0;
    DWORD tooLarge = 0;
    std::uint64_t bytes = 0;  // of the files found

    DWORD notTaken() const { return not83 + longPath + unreadable + tooLarge; }
};

// Progress: bytes checksummed so far and of all files.
using ScanProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Scans every tree in `roots` as the root of drive `drive` and writes its
// blocks (the header is the caller's; the scan complete block is written
// here). False when a block could not be written.
bool ScanTrees(const std::vector<std::string>& roots, char drive, KvdWriter& out,
               ScanTotals& totals, const ScanProgress& progress);
