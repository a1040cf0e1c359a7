// The module's string table against the help texts the suite's programs
// show: every pair, character for character, and nothing else.

#include <cstring>
#include <set>

#include "controls/quickhelp/tests/help_table.h"
#include "controls/quickhelp/tests/quick_help_fixture.h"

namespace {

constexpr int kBuffer = 326;  // 325 characters and the terminator, as the popup reads them

std::string String(int id) {
    char text[kBuffer] = {};
    const int n = LoadString(Exports().module, static_cast<UINT>(id), text, kBuffer);
    EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
    return text;
}

TEST(HelpStrings, EveryPairOfTheTableAndNoOtherString) {
    std::set<int> ids;
    for (const HelpEntry& e : kHelpTable) {
        SCOPED_TRACE(e.number);
        EXPECT_EQ(String(e.number), e.body);
        EXPECT_EQ(String(e.number + QH_TITLEOFFSET), e.title);
        ids.insert(e.number);
        ids.insert(e.number + QH_TITLEOFFSET);
    }
    EXPECT_EQ(ids.size(), 98u);
    for (int id = 0; id < 1200; ++id) {
        if (ids.count(id) == 0) {
            EXPECT_EQ(String(id), "") << "string " << id;
        }
    }
}

TEST(HelpStrings, BlanksAndLineBreaksAreKept) {
    EXPECT_EQ(String(665), "Configure Registration ");
    EXPECT_EQ(String(710), "   New File   ");
    EXPECT_EQ(String(711), "Define Result Fields   ");
    EXPECT_EQ(String(106).substr(0, 5), "\nAll ");
    EXPECT_EQ(String(101).substr(0, 3), "\n\nE");
    EXPECT_EQ(String(173).substr(0, 33), "Parameters for Batch processing \n");
}

}  // namespace
