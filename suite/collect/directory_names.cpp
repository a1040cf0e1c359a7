#include "suite/collect/directory_names.h"

#include <set>

#include "suite/collect/skip_reason.h"

namespace {

class TakenNames {
  public:
    bool Has(const ShortName& s) const { return names_.count(s.Text()) != 0; }
    bool Claim(NamedEntry& e, const ShortName& s) {
        if (!names_.insert(s.Text()).second) {
            return false;
        }
        e.shortName = s;
        return true;
    }

  private:
    std::set<std::string> names_;
};

}  // namespace

void AssignShortNames(std::vector<NamedEntry>& entries, const DiskNameLookup& diskName) {
    std::set<std::string> identities;
    std::vector<NamedEntry*> open;
    for (NamedEntry& e : entries) {
        std::string identity = DosIdentity(e.longName);
        if (identity.empty()) {
            e.reason = KVD_NOT_NOSHORTNAME;
        } else if (!identities.insert(identity).second) {
            e.reason = KVD_NOT_SAMEDOSNAME;
        } else {
            open.push_back(&e);
        }
    }
    TakenNames taken;
    std::vector<NamedEntry*> rest;
    for (NamedEntry* e : open) {
        std::optional<std::string> stored = diskName ? diskName(e->longName) : std::nullopt;
        std::optional<ShortName> s = stored ? ShortNameFromDisk(*stored) : std::nullopt;
        if (!s || !taken.Claim(*e, *s)) {
            rest.push_back(e);
        }
    }
    open.clear();
    for (NamedEntry* e : rest) {
        std::optional<ShortName> s = FittingShortName(e->longName);
        if (!s || !taken.Claim(*e, *s)) {
            open.push_back(e);
        }
    }
    for (NamedEntry* e : open) {
        std::optional<ShortName> s =
            MakeAlias(e->longName, [&taken](const ShortName& c) { return taken.Has(c); });
        if (!s || !taken.Claim(*e, *s)) {
            e->reason = KVD_NOT_NOSHORTNAME;
        }
    }
}
