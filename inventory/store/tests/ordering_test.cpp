// The order of records under their keys, on both engines: the ordering
// contract of the store as the list dialogs and the operations rely on it.
#include <string>

#include "inventory/store/tests/store_fixture.h"

namespace {

using Ordering = StoreTest;

std::string Title(const PROD_RECORD& r) {
    return std::string(FIELDTEXT(r.TITLE));
}

std::string FileText(const FILE_RECORD& r) {
    return std::string(FIELDTEXT(r.NAME)) + "." + std::string(FIELDTEXT(r.EXT)) + ":" +
           std::to_string(r.SIZE);
}

TEST_P(Ordering, TitlesIgnoreCaseWithTiesInExactOrder) {
    for (const char* title : {"beta", "alpha", "Gamma", "ALPHA", "Alpha", "alphabet", "_under"}) {
        AddProd(comm_, title);
    }
    PROD_CURSOR list(comm_, 1);
    std::vector<std::string> forward = {"_under",   "ALPHA", "Alpha", "alpha",
                                        "alphabet", "beta",  "Gamma"};
    EXPECT_EQ(Walk(list, KV_GETFIRST, KV_GETNEXT, Title), forward);
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(Walk(list, KV_GETLAST, KV_GETPREV, Title), backward);

    // Get equal finds the exact title, also among its case variants, and
    // get next goes on from it (a list scrolling from the line it shows);
    // get greater or equal lands on the first case variant, and between
    // values.
    SETFIELDTEXT(list.Rec().TITLE, "Alpha");
    ASSERT_EQ(list.Call(KV_GETEQUAL), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "Alpha");
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "alpha");
    for (const char* absent : {"aLpHa", "alph"}) {
        SETFIELDTEXT(list.Rec().TITLE, absent);
        EXPECT_EQ(list.Call(KV_GETEQUAL), KV_NOTFOUND) << absent;
    }
    SETFIELDTEXT(list.Rec().TITLE, "aLpHa");
    ASSERT_EQ(list.Call(KV_GETGE), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "ALPHA");
    SETFIELDTEXT(list.Rec().TITLE, "b");
    ASSERT_EQ(list.Call(KV_GETGE), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "beta");
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "Gamma");
    SETFIELDTEXT(list.Rec().TITLE, "zzz");
    EXPECT_EQ(list.Call(KV_GETGE), KV_EOF);
}

// Vendor names order as product titles do: without regard to case, the
// accented letters of Windows ANSI included, ties in exact order.
TEST_P(Ordering, VendorNamesIgnoreCaseWithTiesInExactOrder) {
    for (const char* name : {"zenith",
                             "\xC9"
                             "clair Soft",
                             "Acme", "ACME", "acme", "Bolt",
                             "\xE9"
                             "clair"}) {
        VEND_RECORD vendor{};
        SETFIELDTEXT(vendor.NAME, name);
        ASSERT_EQ((InsertRecord<VEND_CURSOR>(comm_, vendor)), KV_OK);
    }
    VEND_CURSOR list(comm_, 1);
    auto name = [](const VEND_RECORD& r) { return std::string(FIELDTEXT(r.NAME)); };
    std::vector<std::string> forward = {"ACME",
                                        "Acme",
                                        "acme",
                                        "Bolt",
                                        "zenith",
                                        "\xE9"
                                        "clair",
                                        "\xC9"
                                        "clair Soft"};
    EXPECT_EQ(Walk(list, KV_GETFIRST, KV_GETNEXT, name), forward);
    SETFIELDTEXT(list.Rec().NAME, "bOLT");
    ASSERT_EQ(list.Call(KV_GETGE), KV_OK);
    EXPECT_EQ(name(list.Rec()), "Bolt");
    SETFIELDTEXT(list.Rec().NAME, "bOLT");  // get equal finds the exact text only
    EXPECT_EQ(list.Call(KV_GETEQUAL), KV_NOTFOUND);
}

TEST_P(Ordering, EndsAnswerNoFurtherRecordAndKeepTheCurrentRecord) {
    PROD_CURSOR list(comm_, 1);
    EXPECT_EQ(list.Call(KV_GETFIRST), KV_EOF);  // empty set
    EXPECT_EQ(list.Call(KV_GETNEXT), KV_NOCURRENT);
    for (const char* title : {"A", "B", "C"}) {
        AddProd(comm_, title);
    }

    ASSERT_EQ(list.Call(KV_GETLAST), KV_OK);
    EXPECT_EQ(list.Call(KV_GETNEXT), KV_EOF);
    ASSERT_EQ(list.Call(KV_GETPREV), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "B");

    ASSERT_EQ(list.Call(KV_GETFIRST), KV_OK);
    EXPECT_EQ(list.Call(KV_GETPREV), KV_EOF);
    ASSERT_EQ(list.Call(KV_GETNEXT), KV_OK);
    EXPECT_EQ(Title(list.Rec()), "B");
}

TEST_P(Ordering, FileNamesSortByExactBytesAndTerminatorEndsTheText) {
    FILE_RECORD junk = File("X", "DLL", 1);
    std::memcpy(junk.NAME + 2, "junk", 4);  // bytes after the terminator
    FILE_RECORD full = File("", "EXE", 3);
    std::memcpy(full.NAME, "ABCDEFGHI", 9);  // nine characters, no terminator
    for (const FILE_RECORD& f :
         {File("a", "", 1), File("A", "B", 2), File("A", "", 5), File("AB", "", 1),
          File("A", "B", 1), File("X", "DLL", 2), junk, full}) {
        ASSERT_EQ((InsertRecord<FILE_CURSOR>(comm_, f)), KV_OK);
    }
    FILE_CURSOR files(comm_, 1);
    std::vector<std::string> expected = {"A.:5",    "A.B:1",   "A.B:2", "AB.:1", "ABCDEFGHI.EXE:3",
                                         "X.DLL:1", "X.DLL:2", "a.:1"};
    EXPECT_EQ(Walk(files, KV_GETFIRST, KV_GETNEXT, FileText), expected);

    // Positioning at a name and extension with every later field zero lands
    // on the first file of that run.
    files.Rec() = File("A", "B");
    ASSERT_EQ(files.Call(KV_GETGE), KV_OK);
    EXPECT_EQ(FileText(files.Rec()), "A.B:1");

    // Key 3 (name only) scans both "X" files although their names differ
    // after the terminator.
    FILE_CURSOR byName(comm_, 3);
    byName.Rec() = File("X", "");
    std::vector<std::string> run;
    for (WORD s = byName.Call(KV_GETEQUAL); s == KV_OK && FIELDTEXT(byName.Rec().NAME) == "X";
         s = byName.Call(KV_GETNEXT)) {
        run.push_back(FileText(byName.Rec()));
    }
    EXPECT_EQ(run, (std::vector<std::string>{"X.DLL:2", "X.DLL:1"}));
}

TEST_P(Ordering, NumbersInNumericOrderAndDuplicatesInInsertionOrder) {
    // Little-endian bytes would put 256 before 1 and 65536 first.
    for (DWORD prod : {65536u, 1u, 256u, 1u, 0xFFFFFFFFu}) {
        ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', 9, prod))), KV_OK);
    }
    // Two links that differ only in the rule that made them: both kept, in
    // the order they were stored, under key 2.
    ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', 4, 7, 7))), KV_OK);
    ASSERT_EQ((InsertRecord<LINK_CURSOR>(comm_, Link('f', 4, 7, 3))), KV_OK);

    LINK_CURSOR byProd(comm_, 1);
    auto prodOf = [](const LINK_RECORD& r) { return std::to_string(r.PROD_ID); };
    EXPECT_EQ(Walk(byProd, KV_GETFIRST, KV_GETNEXT, prodOf),
              (std::vector<std::string>{"1", "1", "7", "7", "256", "65536", "4294967295"}));

    LINK_CURSOR pair(comm_, 2);
    pair.Rec() = Link('f', 4, 7);
    std::vector<DWORD> rules;
    for (WORD s = pair.Call(KV_GETEQUAL); s == KV_OK && pair.Rec().ITEM_ID == 4;
         s = pair.Call(KV_GETNEXT)) {
        rules.push_back(DWORD{pair.Rec().RULE_ID});
    }
    EXPECT_EQ(rules, (std::vector<DWORD>{7, 3}));
}

TEST_P(Ordering, ScanOfOneValueOnAKeyWithManyDuplicates) {
    // Instances of one path: positioning at (path, file 0) lands on the
    // path's first instance; the run ends at the next path.
    for (DWORD path : {2u, 1u, 2u, 3u, 2u}) {
        for (DWORD file : {20u, 10u}) {
            WKST_RECORD w{};
            w.WKST_ID = 100 + path;
            w.PATH_ID = path;
            w.FILE_ID = file;
            ASSERT_EQ((InsertRecord<WKST_CURSOR>(comm_, w)), KV_OK);
        }
    }
    WKST_CURSOR inst(comm_, 1);
    inst.Rec() = WKST_RECORD{};
    inst.Rec().PATH_ID = 2;
    std::vector<DWORD> files;
    for (WORD s = inst.Call(KV_GETGE); s == KV_OK && inst.Rec().PATH_ID == 2;
         s = inst.Call(KV_GETNEXT)) {
        files.push_back(DWORD{inst.Rec().FILE_ID});
    }
    EXPECT_EQ(files, (std::vector<DWORD>{10, 10, 10, 20, 20, 20}));

    // Backwards through the same duplicates.
    std::vector<DWORD> back;
    for (WORD s = inst.Call(KV_GETPREV); s == KV_OK && inst.Rec().PATH_ID == 2;
         s = inst.Call(KV_GETPREV)) {
        back.push_back(DWORD{inst.Rec().FILE_ID});
    }
    EXPECT_EQ(back, (std::vector<DWORD>{20, 20, 20, 10, 10, 10}));
}

INSTANTIATE_STORE_TEST(Ordering);

}  // namespace
