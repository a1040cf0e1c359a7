#include "suite/export/path_cache.h"

namespace exportdb {

// Paths are compared as the store orders their key: byte by byte, unsigned,
// a shorter one before any that it begins.
bool PathCache::Find(const std::string& path, DWORD* id) const {
    if (auto known = ids_.find(path); known != ids_.end()) {
        *id = known->second;
        return true;
    }
    auto after = gaps_.upper_bound(path);
    if (after == gaps_.begin()) {
        return false;
    }
    const Gap& gap = std::prev(after)->second;
    if (gap.toEnd || path < gap.to) {
        *id = 0;
        return true;
    }
    return false;
}

void PathCache::NoteGap(const std::string& from, const std::string& to, bool toEnd) {
    gaps_.insert_or_assign(from, Gap{to, toEnd});
}

void PathCache::clear() {
    ids_.clear();
    gaps_.clear();
}

}  // namespace exportdb
