// Adding a rule links exactly the stored files it matches; deleting it
// removes exactly the links it made.
#include <algorithm>

#include "inventory/ops/tests/ops_test.h"

namespace opstest {
namespace {

using RulesTest = OpsTest;

// Adds and deletes rules over a few stored files and checks that the link table holds just the
// links expected. ADD_RULE writes the new identifier into the rule it is given, and the tests use
// that identifier to tell one rule's links from another's and from hand-made ones, which carry 0.
// MAKERULE starts from a zeroed record, so without flags a rule selects by name and extension
// alone.
RULE_RECORD MAKERULE(DWORD prod, const char* name, const char* ext, WORD flags = 0) {
    RULE_RECORD rule{};
    rule.PROD_ID = prod;
    SETFIELDTEXT(rule.NAME, name);
    SETFIELDTEXT(rule.EXT, ext);
    rule.FLAGS = flags;
    return rule;
}

// Builds the links one rule should have made, one per file, sorted so that the result can be
// compared directly with ALLLINKS().
std::vector<Link> LINKSOFRULE(DWORD prod, DWORD rule, const std::vector<DWORD>& files) {
    std::vector<Link> links;
    links.reserve(files.size());
    for (DWORD f : files) {
        links.push_back({'f', f, prod, rule});
    }
    std::sort(links.begin(), links.end());
    return links;
}

TEST_P(RulesTest, ASizeRangeLinksExactlyTheMatchingFilesOfItsName) {
    DWORD prod = ADDPRODUCT("Kestrel Setup");
    std::vector<DWORD> matching;
    // Sizes 999 and 2001 lie just outside the range, while 1000, 1500 and 2000 match, so three
    // links are expected.
    for (DWORD size : {999u, 1000u, 1500u, 2000u, 2001u}) {
        DWORD id = ADDFILE(MAKEFILE("SETUP", "EXE", size));
        if (size >= 1000 && size <= 2000) {
            matching.push_back(id);
        }
    }
    // Same size, other name or extension, or other letter case.
    ADDFILE(MAKEFILE("SETUP", "COM", 1500));
    // A longer and a shorter name guard against matching on a prefix in either direction.
    ADDFILE(MAKEFILE("SETUPX", "EXE", 1500));
    ADDFILE(MAKEFILE("SETU", "EXE", 1500));
    ADDFILE(MAKEFILE("setup", "exe", 1500));
    ADDFILE(MAKEFILE("SETUP", "", 1500));

    RULE_RECORD rule = MAKERULE(prod, "SETUP", "EXE", RULEFLAG::SIZE_FROM | RULEFLAG::SIZE_TO);
    rule.ID = 55;  // replaced by the new identifier
    rule.SIZE_FROM = 1000;
    rule.SIZE_TO = 2000;
    ASSERT_EQ(ADD_RULE(rule), KV_OK);

    auto rules = ALLRULES();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(DWORD{rule.ID}, DWORD{rules[0].ID});
    EXPECT_NE(DWORD{rule.ID}, 55u);
    EXPECT_EQ(DWORD{rules[0].SIZE_TO}, 2000u);
    EXPECT_EQ(ALLLINKS(), LINKSOFRULE(prod, rule.ID, matching));
}

TEST_P(RulesTest, ARuleWithoutCriteriaLinksEveryFileOfItsNameAndExtension) {
    DWORD prod = ADDPRODUCT("Northgate DOS 5.0");
    std::vector<DWORD> matching;
    // The three files differ in size and in checksum (7, 14, 21), yet all are linked because no
    // flag is set.
    for (DWORD size : {1u, 2u, 3u}) {
        matching.push_back(ADDFILE(MAKEFILE("COMMAND", "COM", size, size * 7)));
    }
    ADDFILE(MAKEFILE("COMMAND", "CO", 1));
    ADDFILE(MAKEFILE("COMMANDS", "COM", 1));
    RULE_RECORD rule = MAKERULE(prod, "COMMAND", "COM");
    ASSERT_EQ(ADD_RULE(rule), KV_OK);
    EXPECT_EQ(ALLLINKS(), LINKSOFRULE(prod, rule.ID, matching));
}

TEST_P(RulesTest, ARuleMatchingNothingIsStoredWithoutLinks) {
    DWORD prod = ADDPRODUCT("Nothing");
    // The one stored name sorts before ZZZ and after AAA, so the two rules miss it from either
    // side.
    ADDFILE(MAKEFILE("OTHER", "EXE", 1));
    RULE_RECORD rule = MAKERULE(prod, "ZZZ", "EXE");
    ASSERT_EQ(ADD_RULE(rule), KV_OK);  // the scan runs off the end of the files
    RULE_RECORD early = MAKERULE(prod, "AAA", "EXE");
    ASSERT_EQ(ADD_RULE(early), KV_OK);  // the scan lands on another name
    EXPECT_EQ(ALLRULES().size(), 2u);
    EXPECT_TRUE(ALLLINKS().empty());
}

TEST_P(RulesTest, TheSameRuleTwiceMakesTwoRulesAndDeletingOneKeepsTheOther) {
    DWORD prod = ADDPRODUCT("Turbo Pascal");
    DWORD file = ADDFILE(MAKEFILE("TURBO", "EXE", 1));
    DWORD other = ADDFILE(MAKEFILE("TURBO", "EXE", 2));
    ADDLINK('f', file, prod);  // by hand
    RULE_RECORD first = MAKERULE(prod, "TURBO", "EXE");
    // Copied before the first ADD_RULE, so that second does not start with the identifier given to
    // first.
    RULE_RECORD second = first;
    ASSERT_EQ(ADD_RULE(first), KV_OK);
    ASSERT_EQ(ADD_RULE(second), KV_OK);
    ASSERT_NE(DWORD{first.ID}, DWORD{second.ID});
    EXPECT_EQ(ALLRULES().size(), 2u);
    // One link by hand plus two files for each of two rules: 1 + 2 * 2 = 5.
    EXPECT_EQ(ALLLINKS().size(), 5u);

    ASSERT_EQ(DEL_RULE(first.ID), KV_OK);
    // Three links should remain: the second rule's two and the hand-made one, though they join the
    // same files and product as those deleted.
    auto expected = LINKSOFRULE(prod, second.ID, {file, other});
    expected.push_back({'f', file, prod, 0});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ALLLINKS(), expected);
    auto rules = ALLRULES();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(DWORD{rules[0].ID}, DWORD{second.ID});
}

TEST_P(RulesTest, DeletingAnUnknownRuleAnswers0AndKeepsHandMadeLinks) {
    DWORD prod = ADDPRODUCT("Crosstalk");
    DWORD file = ADDFILE(MAKEFILE("XTALK", "EXE", 1));
    ADDLINK('f', file, prod);
    ADDLINK('f', file, prod, 41);  // a link naming a rule that is not stored
    const auto before = ALLLINKS();
    EXPECT_EQ(DEL_RULE(41), KV_OK);
    // Hand-made links carry rule number 0, so a deletion going by that number alone would sweep
    // them away.
    EXPECT_EQ(DEL_RULE(0), KV_OK);
    EXPECT_EQ(ALLLINKS(), before);
}

OPS_ON_BOTH_ENGINES(RulesTest);

}  // namespace
}  // namespace opstest
