// Where a scan puts what it finds: file found blocks and file not taken
// notes in the data file, counted by kind and reason, each skip also told
// to whoever listens (--list-skipped).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "suite/collect/kvd_writer.h"
#include "suite/collect/skip_reason.h"

struct ScanTotals {
    DWORD files = 0;          // file found blocks
    std::uint64_t bytes = 0;  // of the files found
    SkipCounts skipped{};     // by reason

    DWORD NotTaken() const;
    // True when an entry could not be read (an unreadable or damaged one).
    bool AnyFailure() const;
};

using SkipListener = std::function<void(BYTE reason, const std::string& where)>;

class ScanSink {
  public:
    ScanSink(KvdWriter& out, ScanTotals& totals, SkipListener listener = {})
        : out_(out), totals_(totals), listener_(std::move(listener)) {}

    // False when the block could not be written.
    bool Take(const KVD_FILEFOUND& block);
    bool Skip(BYTE reason, const std::string& where);
    // The scan complete block, the last of the file.
    bool Complete();

    const ScanTotals& Totals() const { return totals_; }

  private:
    KvdWriter& out_;
    ScanTotals& totals_;
    SkipListener listener_;
};

// Progress: bytes checksummed so far and of all files.
using ScanProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The DOS path of a folder below `parent` ("C:\" for the root itself).
std::string DosChildPath(const std::string& parent, const std::string& shortName);
