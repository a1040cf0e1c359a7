// The paths a group of blocks looked up while its transaction is open: the
// IDs of those it met, and the stretches of the key's order that hold no
// stored path, each learnt from a look-up that met the next path or the
// end. Files come folder by folder, mostly each new folder after the last,
// so new folders after the first cost no look-up each. Nothing but the
// group's own transaction changes what it sees, and the paths it adds are
// noted, so both stay true until the group ends.
#pragma once

#include <iterator>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/base/win16types.h"

namespace exportdb {

class PathCache {
  public:
    // Whether the group knows the path: its ID into *id, 0 when the store
    // has no such path.
    bool Find(const std::string& path, DWORD* id) const;
    void Note(const std::string& path, DWORD id) { ids_.insert_or_assign(path, id); }
    // No stored path lies from `from` up to `to` (not included), or up to
    // the end when `toEnd`.
    void NoteGap(const std::string& from, const std::string& to, bool toEnd);
    void clear();

  private:
    struct Gap {
        std::string to;
        bool toEnd;
    };
    std::unordered_map<std::string, DWORD> ids_;
    std::map<std::string, Gap> gaps_;  // by where each begins
};

}  // namespace exportdb
