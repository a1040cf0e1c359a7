// Short names: the aliases Windows (and mtools, our oracle for them) makes
// of long names, names that are 8.3 already, names DOS sees as one, and
// the order in which one folder's entries get them.
#include <gtest/gtest.h>

#include "suite/collect/directory_names.h"
#include "suite/collect/short_name.h"
#include "suite/collect/skip_reason.h"

namespace {

std::vector<NamedEntry> Named(std::initializer_list<const char*> names) {
    std::vector<NamedEntry> entries;
    for (const char* n : names) {
        NamedEntry e;
        e.longName = n;
        entries.push_back(e);
    }
    return entries;
}

std::string ShortOf(const char* longName) {
    std::vector<NamedEntry> one = Named({longName});
    AssignShortNames(one, {});
    return one[0].reason != 0 ? "-" : one[0].shortName.Text();
}

TEST(ShortName, EachLongNameGetsTheShortNameWindowsGivesIt) {
    struct Case {
        const char* longName;
        const char* shortName;  // "-" for none
    } cases[] = {
        {"command.com", "COMMAND.COM"},  // 8.3 already: only upper case
        {"ReadMe.txt", "README.TXT"},
        {"Makefile.am", "MAKEFILE.AM"},
        {"a~1.txt", "A~1.TXT"},
        {"name.", "NAME"},  // trailing dots and blanks are no part of a name
        {"x.y.", "X.Y"},
        {"noext", "NOEXT"},
        {"longfilename.txt", "LONGFI~1.TXT"},
        {"x.html", "X~1.HTM"},
        {"verylongname", "VERYLO~1"},
        {"ABCDEFGHI", "ABCDEF~1"},
        {"abcdefgh.ijkl", "ABCDEF~1.IJK"},
        {"foo.bar.txt", "FOOBAR~1.TXT"},  // all but the last dot dropped
        {"A.B.C", "AB~1.C"},
        {"a..b", "A~1.B"},
        {"tar.gz.ab", "TARGZ~1.AB"},
        {".profile", "PROFIL~1"},  // leading dots dropped
        {"..dots", "DOTS~1"},
        {"ab cd", "ABCD~1"},  // blanks dropped
        {" lead.txt", "LEAD~1.TXT"},
        {"a b.c d", "AB~1.CD"},
        {"a+b.txt", "A_B~1.TXT"},  // characters no short name holds
        {"ab,c;d=e.txt", "AB_C_D~1.TXT"},
        {"[x].c", "_X_~1.C"},
        {"caf\xC3\xA9.txt", "CAF_~1.TXT"},  // one "_" for a UTF-8 character
        {"...", "-"},
        {"", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortOf(c.longName), c.shortName) << c.longName;
    }
}

TEST(ShortName, AFolderNumbersItsAliasesInOrderAfterTheNamesThatFit) {
    std::vector<NamedEntry> entries = Named(
        {"LONGFI~2.TXT", "longfilename.txt", "longfilename01.txt", "longfilename02.txt",
         "longfilename03.txt", "longfilename04.txt", "longfilename05.txt", "longfilename06.txt",
         "longfilename07.txt", "longfilename08.txt", "longfilename09.txt", "longfilename10.txt"});
    AssignShortNames(entries, {});
    std::vector<std::string> got;
    for (const NamedEntry& e : entries) {
        got.push_back(e.shortName.Text());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~1.TXT", "LONGFI~3.TXT",
                                             "LONGFI~4.TXT", "LONGFI~5.TXT", "LONGFI~6.TXT",
                                             "LONGFI~7.TXT", "LONGFI~8.TXT", "LONGFI~9.TXT",
                                             "LONGF~10.TXT", "LONGF~11.TXT", "LONGF~12.TXT"}));
}

TEST(ShortName, NamesDosSeesAsOneKeepTheFirstAndTheDiskNamesComeFirst) {
    std::vector<NamedEntry> entries =
        Named({"A.TXT", "Docs", "a.", "a", "a.txt", "docs", "long name.doc", "other.txt"});
    AssignShortNames(entries, [](const std::string& longName) -> std::optional<std::string> {
        if (longName == "long name.doc") {
            return "LONGNA~7.DOC";  // as the disk stores it
        }
        if (longName == "other.txt") {
            return "not a dos name.text";  // a stored name DOS could not hold: not used
        }
        return std::nullopt;
    });
    struct Want {
        BYTE reason;
        const char* shortName;
    } want[] = {{0, "A.TXT"},
                {0, "DOCS"},
                {0, "A"},
                {KVD_NOT_SAMEDOSNAME, ""},
                {KVD_NOT_SAMEDOSNAME, ""},
                {KVD_NOT_SAMEDOSNAME, ""},
                {0, "LONGNA~7.DOC"},
                {0, "OTHER.TXT"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].reason, want[i].reason) << entries[i].longName;
        if (want[i].reason == 0) {
            EXPECT_EQ(entries[i].shortName.Text(), want[i].shortName) << entries[i].longName;
        }
    }
}

}  // namespace
