// Opening and closing lines of the tree with the mouse and the two buttons.
#include <gtest/gtest.h>

#include "platform/kernel/testing_seams.h"
#include "tools/mibview/tests/mibview_fixture.h"

namespace {

using mibtest::MibViewTest;
using Texts = std::vector<std::string>;

// Object 2 has no field 3. In object 3, field 1 has values but no sub-fields, and group 2 nests
// down to 2.2.1, which has values of its own.
const char* const kTreeMib = R"(
object 1 Plain
    type CFG
    length 4
object 2 Gapped
    type ST
    length 8
    field 1 one
        offset 0
        length 2
        type number
    field 2 two
        offset 2
        length 2
        type number
    field 4 four
        offset 6
        length 2
        type number
object 3 Nested
    type DYN
    length 12
    field 1 colour
        offset 0
        length 2
        type number
        value 1 red
        value 2 green
        value 3 blue
        otherwise unknown
    field 2 group
        offset 2
        length 8
        type group
    field 2.1 inner
        offset 2
        length 4
        type number
    field 2.2 subgroup
        offset 6
        length 4
        type group
    field 2.2.1 deep
        offset 6
        length 2
        type number
        value 7 seven
        otherwise other
)";

// The list with every object closed: "+" marks one that can be opened, and an object without
// fields begins with the bare tab.
const Texts kObjects = {"\t1.0 \tCFG\t4\tPlain", "+\t2.0 \tST\t8\tGapped",
                        "+\t3.0 \tDYN\t12\tNested"};

std::string FieldLine(const std::string& marker, const std::string& rest) {
    return marker + "\t\t" + rest;
}

class Tree : public MibViewTest {
  protected:
    void SetUp() override { UseMib(kTreeMib); }
};

TEST_F(Tree, AnEmptyMibGivesAnEmptyList) {
    // Replaces the MIB that SetUp opened with one that holds only a comment line.
    UseMib("# nothing\n");
    wintest::Script s;
    s.Check([] { EXPECT_TRUE(Lines().empty()); }).Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(Tree, AnObjectWithoutFieldsHasNoMarkerAndIgnoresADoubleClick) {
    wintest::Script s;
    s.Check([] { EXPECT_EQ(Lines(), kObjects); });
    DoubleClickLine(s, 0);
    s.Check([] { EXPECT_EQ(Lines(), kObjects); }).Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

// Object 2 has fields 1, 2 and 4. The search for children ends at the missing 3, so field 4 gets
// no line and the open list has five lines.
TEST_F(Tree, ChildrenStopAtTheFirstMissingNumber) {
    wintest::Script s;
    DoubleClickLine(s, 1);
    s.Check([] {
        EXPECT_EQ(Lines(), (Texts{kObjects[0], "-\t2.0 \tST\t8\tGapped",
                                  FieldLine("", "1.0 \t\t\t      one\t\toff = 0\tlen = 2\t1.0 "),
                                  FieldLine("", "2.0 \t\t\t      two\t\toff = 2\tlen = 2\t2.0 "),
                                  kObjects[2]}));
        EXPECT_EQ(SendMessage(List(), LB_GETCURSEL, 0, 0), 1) << "the line stays selected";
    });
    s.Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(Tree, ValuesShowOneLineMoreThanThereAreAndClosingTheLastObjectEndsCleanly) {
    const std::string indent(4, '\t');
    wintest::Script s;
    DoubleClickLine(s, 2);
    s.Check([&] {
        Texts lines = Lines();
        // Three objects, field 1, its three values with the otherwise line, and field 2. The
        // fields below 2 stay hidden until it is opened itself.
        ASSERT_EQ(lines.size(), 3U + 1 + 4 + 1);
        EXPECT_EQ(lines[3], FieldLine("", "1.0 \t\t\t      colour\t\toff = 0\tlen = 2\t1.0 "));
        const std::string values = "\t" + indent + std::string(12, ' ');
        EXPECT_EQ(lines[4], values + "red\t(1)");
        EXPECT_EQ(lines[5], values + "green\t(2)");
        EXPECT_EQ(lines[6], values + "blue\t(3)");
        EXPECT_EQ(lines[7], values + "Otherwise unknown");
        EXPECT_EQ(lines[8], FieldLine("+", "2.0 \t\t\t      group\t\toff = 2\tlen = 8\t2.1.0 "));
    });
    // Object 3 is the last, so no object line follows to mark where its lines stop; closing has to
    // stop at the end of the list.
    DoubleClickLine(s, 2);
    s.Check([] { EXPECT_EQ(Lines(), kObjects); }).Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(Tree, ALineOpensClosesAndReopensWithItsRecord) {
    wintest::Script s;
    for (int round = 0; round < 3; ++round) {
        DoubleClickLine(s, 1);
        s.Check([] { EXPECT_EQ(Lines().size(), 5U); });
        DoubleClickLine(s, 1);
        s.Check([] {
            EXPECT_EQ(Lines(), kObjects);
            // Byte 1 of the record is the open state, which has to go back to 0 in each round for
            // the next double click to open the line again.
            EXPECT_EQ(Records()[1][1], 0) << "closed again";
        });
    }
    s.Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(Tree, ClosingAFieldRemovesItsSubFieldsAndTheirValues) {
    wintest::Script s;
    DoubleClickLine(s, 2);   // Nested
    DoubleClickLine(s, 8);   // its group 2
    DoubleClickLine(s, 10);  // the sub-group 2.2
    s.Check([] {
        Texts lines = Lines();
        ASSERT_EQ(lines.size(), 14U);
        EXPECT_EQ(lines[10][0], '-');
        EXPECT_EQ(lines[11], FieldLine("", "2.2.1.0 \t\t\t" + std::string(18, ' ') +
                                               "deep\t\toff = 6\tlen = 2\t2.2.1.0 "));
    });
    DoubleClickLine(s, 8);
    s.Check([] {
        Texts lines = Lines();
        ASSERT_EQ(lines.size(), 9U);
        EXPECT_EQ(lines[8][0], '+');
        EXPECT_EQ(Records()[8][1], 0);
    });
    s.Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(Tree, OpenAllThenCloseAllReturnsTheFirstState) {
    wintest::Script s;
    std::vector<std::array<BYTE, sizeof(_MibItemData)>> first;
    int blocks = 0;
    // Taken inside the dialog, while the three closed objects have their records, so that the
    // state after closing all lines can be compared with it.
    s.Check([&] {
        first = Records();
        blocks = LocalBlocksInUse();
    });
    s.Click(IDC_OPENALL).Check([] {
        Texts lines = Lines();
        // The seven fields are two of object 2, whose field 4 is not reached, and five of object
        // 3.
        EXPECT_EQ(lines.size(), 16U) << "3 objects, 7 fields and 4 + 2 values";
        EXPECT_EQ(lines.back(), "\t\t\t\t\t" + std::string(18 + 6, ' ') + "Otherwise other")
            << "the deepest field's values";
        for (const std::string& line : lines) {
            EXPECT_NE(line[0], '+') << line;
        }
    });
    s.Click(IDC_CLOSEALL).Check([&] {
        EXPECT_EQ(Lines(), kObjects);
        EXPECT_EQ(Records(), first);
        EXPECT_EQ(LocalBlocksInUse(), blocks) << "the removed lines' records are freed";
    });
    s.Click(IDC_MIBOK);
    // The steps above are only queued so far, so this count is taken before the dialog exists and
    // holds none of its records.
    int before = LocalBlocksInUse();
    EXPECT_EQ(Run(s), 0);
    EXPECT_EQ(LocalBlocksInUse(), before) << "every record goes with the dialog";
}

}  // namespace
