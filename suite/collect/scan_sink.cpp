/*
 * Turns scan results into blocks of the data file and keeps the counts. Take and Skip count before
 * they write, so the totals include a block whose write failed. Complete writes the counts as they
 * stand, so it must come after the last Take and Skip.
 */
#include "suite/collect/scan_sink.h"

#include <algorithm>
#include <cstring>

DWORD ScanTotals::NotTaken() const {
    unsigned long n = 0;
    for (unsigned long c : skipped) {
        n += c;
    }
    return static_cast<DWORD>(n);
}

bool ScanTotals::AnyFailure() const {
    for (int r = 1; r < kSkipReasons; ++r) {
        if (skipped[r] != 0 && SkipIsFailure(static_cast<BYTE>(r))) {
            return true;
        }
    }
    return false;
}

bool ScanSink::Take(const KVD_FILEFOUND& block) {
    ++totals_.files;
    totals_.bytes += block.SIZE;
    return out_.Write(KVD_OID_FILEFOUND, block);
}

bool ScanSink::Skip(BYTE reason, const std::string& where) {
    if (reason < kSkipReasons) {
        ++totals_.skipped[reason];
    }
    if (listener_) {
        listener_(reason, where);
    }
    BYTE data[KVD_MAXDATA];
    data[0] = reason;
    // A note is the reason byte, the text and a NUL, so the text may fill all but two bytes; a
    // longer one is cut.
    std::size_t length = std::min(where.size(), static_cast<std::size_t>(KVD_MAXDATA - 2));
    std::memcpy(data + 1, where.data(), length);
    data[1 + length] = '\0';
    return out_.WriteBlock(KVD_OID_NOTTAKEN, KVD_KIND_NOTE, data, length + 2);
}

bool ScanSink::Complete() {
    KVD_SCANDONE end{totals_.files, totals_.NotTaken()};
    return out_.Write(KVD_OID_SCANDONE, end);
}

std::string DosChildPath(const std::string& parent, const std::string& shortName) {
    return parent.back() == '\\' ? parent + shortName : parent + "\\" + shortName;
}
