// RULECMP: how many of a rule's criteria in force a file fails.
#include "inventory/ops/dbfunc.h"

namespace {

// One criterion: a value alone (lower bit only) asks for equality; with the
// upper bit too, for a value within both ends, both included. Without the
// lower bit the criterion is not in force, whatever the upper bit says.
bool FAILS(WORD flags, WORD fromBit, WORD toBit, DWORD value, DWORD from, DWORD to) {
    if ((flags & fromBit) == 0) {
        return false;
    }
    if ((flags & toBit) != 0) {
        return value < from || value > to;
    }
    return value != from;
}

}  // namespace

WORD RULECMP(const RULE_RECORD* rule, const FILE_RECORD* file) {
    // Dates and times are compared as the unsigned 32-bit numbers the
    // records hold; later values are greater.
    const WORD flags = rule->FLAGS;
    WORD failed = 0;
    failed += FAILS(flags, RULEFLAG::DATE_FROM, RULEFLAG::DATE_TO, file->DATE, rule->DATE_FROM,
                    rule->DATE_TO);
    failed += FAILS(flags, RULEFLAG::TIME_FROM, RULEFLAG::TIME_TO, file->TIME, rule->TIME_FROM,
                    rule->TIME_TO);
    failed += FAILS(flags, RULEFLAG::SIZE_FROM, RULEFLAG::SIZE_TO, file->SIZE, rule->SIZE_FROM,
                    rule->SIZE_TO);
    failed += FAILS(flags, RULEFLAG::CHECKSUM_FROM, RULEFLAG::CHECKSUM_TO, file->CHECKSUM,
                    rule->CHECKSUM_FROM, rule->CHECKSUM_TO);
    return failed;
}
