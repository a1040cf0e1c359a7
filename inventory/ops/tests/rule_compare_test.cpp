// RULECMP as a table: each criterion alone, ranges with their ends, lone
// upper bounds, and criteria that do not count.
#include <gtest/gtest.h>

#include "inventory/ops/dbfunc.h"
#include "suite/utils/utils.h"

namespace {

using namespace RULEFLAG;

// Feeds RULECMP a table of rule and file values and compares its answer, the number of criteria
// the file fails, with the count each row expects. No store is involved: DATE and TIME parse
// readable text into numbers, and RULE and FILE turn a row into the two records. The rows show
// that a lower bound alone asks for equality, both bounds together for a range that includes its
// ends, and an upper bound alone for nothing.
DWORD DATE(const char* text) {
    DWORD value = 0;
    EXPECT_EQ(PARSEDATESTRING(&value, text), 0) << text;
    return value;
}

// EXPECT_EQ is used because GoogleTest's ASSERT macros need a function returning void; after a
// failed parse the test carries on and the text is reported.
DWORD TIME(const char* text) {
    DWORD value = 0;
    EXPECT_EQ(PARSETIMESTRING(&value, text), 0) << text;
    return value;
}

// The table fills these by position, so the member order matters: {0, 0, 1000} is a size of 1000
// with no date or time. Members left out are zero.
struct FILEVALUES {
    DWORD date = 0, time = 0, size = 0, checksum = 0;
    BYTE attr = 0;
};

struct Case {
    const char* what;
    WORD flags;
    // Only from.attr reaches the rule, which has a single attribute field; to.attr is not read.
    FILEVALUES from, to;  // the rule's lower and upper values
    FILEVALUES file;
    WORD failed;
};

RULE_RECORD RULE(const Case& c) {
    RULE_RECORD r{};
    SETFIELDTEXT(r.NAME, "A");
    SETFIELDTEXT(r.EXT, "B");
    r.FLAGS = c.flags;
    r.DATE_FROM = c.from.date;
    r.TIME_FROM = c.from.time;
    r.SIZE_FROM = c.from.size;
    r.CHECKSUM_FROM = c.from.checksum;
    r.ATTR = c.from.attr;
    r.DATE_TO = c.to.date;
    r.TIME_TO = c.to.time;
    r.SIZE_TO = c.to.size;
    r.CHECKSUM_TO = c.to.checksum;
    return r;
}

// The rule is for A.B and the file is OTHER.X, so the rows expecting 0 hold only while RULECMP
// leaves names out of its count.
FILE_RECORD FILE(const FILEVALUES& v) {
    FILE_RECORD f{};
    SETFIELDTEXT(f.NAME, "OTHER");  // name and extension are the scan's business
    SETFIELDTEXT(f.EXT, "X");
    f.DATE = v.date;
    f.TIME = v.time;
    f.SIZE = v.size;
    f.CHECKSUM = v.checksum;
    f.ATTR = v.attr;
    return f;
}

TEST(RuleCompare, CountsTheCriteriaInForceThatTheFileFails) {
    // d93 and d95 lie one day outside the range d94a to d94z, which tests both ends exactly.
    const DWORD d93 = DATE("1993-12-31"), d94a = DATE("1994-01-01"), d94m = DATE("1994-03-15"),
                d94z = DATE("1994-12-31"), d95 = DATE("1995-01-01");
    const DWORD t8 = TIME("08:00:00"), t12 = TIME("12:00:00"), t17 = TIME("17:00:00"),
                t18 = TIME("18:00:00");
    // In "all four fail" the date, time and checksum differ from the rule's and size 30 is above
    // 10 to 20. That makes 4, since the two size flags form one criterion and ATTR adds none. In
    // the unsigned row, 0x80000000 read as a signed number would be negative and fall below the
    // lower end.
    const Case cases[] = {
        {"no criteria", 0, {}, {}, {d94m, t12, 1, 2, 0x27}, 0},
        {"date equal", DATE_FROM, {d94m}, {}, {d94m}, 0},
        {"date not equal", DATE_FROM, {d94m}, {}, {d94z}, 1},
        {"date range, below", DATE_FROM | DATE_TO, {d94a}, {d94z}, {d93}, 1},
        {"date range, first day", DATE_FROM | DATE_TO, {d94a}, {d94z}, {d94a}, 0},
        {"date range, inside", DATE_FROM | DATE_TO, {d94a}, {d94z}, {d94m}, 0},
        {"date range, last day", DATE_FROM | DATE_TO, {d94a}, {d94z}, {d94z}, 0},
        {"date range, above", DATE_FROM | DATE_TO, {d94a}, {d94z}, {d95}, 1},
        {"date upper bound alone", DATE_TO, {}, {d93}, {d95}, 0},
        {"time equal", TIME_FROM, {0, t12}, {}, {0, t12}, 0},
        {"time range, ends", TIME_FROM | TIME_TO, {0, t8}, {0, t17}, {0, t17}, 0},
        {"time range, after", TIME_FROM | TIME_TO, {0, t8}, {0, t17}, {0, t18}, 1},
        {"time upper bound alone", TIME_TO, {}, {0, t8}, {0, t18}, 0},
        {"size equal", SIZE_FROM, {0, 0, 1000}, {}, {0, 0, 1000}, 0},
        {"size not equal", SIZE_FROM, {0, 0, 1000}, {}, {0, 0, 1001}, 1},
        {"size range 999", SIZE_FROM | SIZE_TO, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 999}, 1},
        {"size range 1000", SIZE_FROM | SIZE_TO, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 1000}, 0},
        {"size range 2000", SIZE_FROM | SIZE_TO, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 2000}, 0},
        {"size range 2001", SIZE_FROM | SIZE_TO, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 2001}, 1},
        {"size equal ends", SIZE_FROM | SIZE_TO, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}, 0},
        {"size upper bound alone", SIZE_TO, {}, {0, 0, 10}, {0, 0, 11}, 0},
        {"checksum equal", CHECKSUM_FROM, {0, 0, 0, 0xDEADBEEF}, {}, {0, 0, 0, 0xDEADBEEF}, 0},
        {"checksum not equal", CHECKSUM_FROM, {0, 0, 0, 7}, {}, {0, 0, 0, 8}, 1},
        {"checksum range, unsigned",
         CHECKSUM_FROM | CHECKSUM_TO,
         {0, 0, 0, 0x7FFFFFFF},
         {0, 0, 0, 0xFFFFFFFF},
         {0, 0, 0, 0x80000000},
         0},
        {"checksum range, below",
         CHECKSUM_FROM | CHECKSUM_TO,
         {0, 0, 0, 10},
         {0, 0, 0, 20},
         {0, 0, 0, 9},
         1},
        {"attributes stored but not compared", ATTR, {0, 0, 0, 0, 0x01}, {}, {0, 0, 0, 0, 0x20}, 0},
        {"all four fail",
         DATE_FROM | TIME_FROM | SIZE_FROM | SIZE_TO | CHECKSUM_FROM | ATTR,
         {d94a, t8, 10, 1, 0x01},
         {0, 0, 20},
         {d95, t12, 30, 2, 0x20},
         4},
        {"two of four fail",
         DATE_FROM | DATE_TO | TIME_FROM | SIZE_FROM | CHECKSUM_FROM,
         {d94a, t8, 10, 1},
         {d94z},
         {d94m, t12, 10, 2},
         2},
    };
    for (const Case& c : cases) {
        RULE_RECORD rule = RULE(c);
        FILE_RECORD file = FILE(c.file);
        EXPECT_EQ(RULECMP(&rule, &file), c.failed) << c.what;
    }
}

}  // namespace
