// What the Windows 3.1 result form can carry, and how a result is built.
#include "platform/commdlg/dos_form.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "platform/commdlg/open_result.h"

namespace {

using namespace commdlg;

// Names in a result of several files are separated by spaces, so a name holding one is refused.
// Length is not held to 8.3.
TEST(DosForm, CarriableNames) {
    struct {
        const char* name;
        bool ok;
    } rows[] = {
        {"a.kvd", true},
        {"LONGER-THAN-8.3.data", true},
        {"with space.kvd", false},
        {"", false},
        {"x+y", false},
        {"semi;colon", false},
        {"back\\slash", false},
        {"tab\tname", false},
        {"q?", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CarriableName(r.name), r.ok) << r.name;
    }
    EXPECT_TRUE(CarriableDirectory("c:\\data\\ws"));
    EXPECT_FALSE(CarriableDirectory("c:\\my files\\ws"));
    // The form is fine here; 133 characters are too many.
    EXPECT_FALSE(CarriableDirectory("c:\\" + std::string(130, 'd')));
}

TEST(DosForm, StartDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(StartDirectory(nullptr), cwd);
    EXPECT_EQ(StartDirectory(""), cwd);
    EXPECT_EQ(StartDirectory("c:\\no\\such\\directory"), cwd);
    // Drive c: stands for the root directory, and the path is lowered before the lookup.
    EXPECT_EQ(StartDirectory("C:\\TMP"), "/tmp");  // DOS form, any case
}

TEST(DosForm, Patterns) {
    // The blank after the semicolon must not become part of the second pattern, or X.DAT would not
    // match.
    auto p = SplitPatterns("*.KVD; *.dat");
    EXPECT_TRUE(MatchesAny("ws01.kvd", p));
    EXPECT_TRUE(MatchesAny("X.DAT", p));
    EXPECT_FALSE(MatchesAny("kvd", p));
    // As in DOS, *.* also takes names without a dot, while *.kvd does not take a bare "kvd".
    EXPECT_TRUE(MatchesAny("README", SplitPatterns("*.*")));
    EXPECT_TRUE(MatchesAny("anything", SplitPatterns("")));
}

TEST(OpenResult, FormsOfTheResult) {
    OpenResult one = BuildResult("c:\\data", {"ws.kvd"});
    EXPECT_EQ(one.text, "c:\\data\\ws.kvd");
    // "c:\data" has 7 characters and the backslash is at 7, so the name starts at 8. The extension
    // offset is past the dot: 8 + 3 = 11.
    EXPECT_EQ(one.fileOffset, 8u);
    EXPECT_EQ(one.extensionOffset, 11u);
    EXPECT_EQ(BuildResult("c:\\", {"ws.kvd"}).text, "c:\\ws.kvd");
    OpenResult two = BuildResult("c:\\data", {"a.kvd", "b.kvd"});
    EXPECT_EQ(two.text, "c:\\data a.kvd b.kvd");
    EXPECT_EQ(two.fileOffset, 8u);
}

TEST(OpenResult, DeliveryIsBounded) {
    OpenResult r = BuildResult("c:\\data", {"ws.kvd"});
    char file[15];
    char title[4];
    std::memset(file, 'Z', sizeof file);
    OPENFILENAME ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = 14;  // the text is 14 characters: one short
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    EXPECT_EQ(DeliverResult(&ofn, r), FNERR_BUFFERTOOSMALL);
    // The needed size takes bytes 0 and 1; the rest keeps its fill.
    EXPECT_EQ(file[2], 'Z');
    EXPECT_EQ(file[14], 'Z');
    ofn.nMaxFile = 15;
    EXPECT_EQ(DeliverResult(&ofn, r), 0u);
    EXPECT_STREQ(file, "c:\\data\\ws.kvd");
    // A short title buffer is no error: three characters and the terminator fit in 4.
    EXPECT_STREQ(title, "ws.");  // cut to the caller's size
}

}  // namespace
