/*
 * Gives directory entries distinct short names, or a reason for having none. AssignShortNames
 * first rejects entries without a DOS identity or with one already seen, then tries the rest in
 * three passes: the name stored on disk, a name that fits as it is, and a numbered alias. The
 * passes share one TakenNames, so an earlier pass wins over a later one, and within a pass the
 * earlier entry wins.
 */
#include "suite/collect/directory_names.h"

#include <map>
#include <set>

#include "suite/collect/skip_reason.h"

namespace {

class TakenNames {
  public:
    bool Has(const ShortName& s) const { return names_.count(s.Text()) != 0; }
    // Writes to the entry only if the name was free, so a failed claim leaves it untouched for the
    // next pass.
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
    // Aliases of one basis take N in turn: every N below the last one given
    // is taken already, and names are only ever added, so the search for
    // the next goes on from there.
    std::map<std::string, unsigned> nextNumber;
    for (NamedEntry* e : open) {
        std::optional<ShortName> basis = AliasBasis(e->longName);
        // Assumed until a claim succeeds, so it stands if there is no basis or the numbers run
        // out.
        e->reason = KVD_NOT_NOSHORTNAME;
        if (!basis) {
            continue;
        }
        unsigned& n = nextNumber.try_emplace(basis->Text(), 1).first->second;
        for (; n <= kMostAliasNumber; ++n) {
            if (taken.Claim(*e, NumberedAlias(*basis, n))) {
                e->reason = 0;
                break;
            }
        }
    }
}
