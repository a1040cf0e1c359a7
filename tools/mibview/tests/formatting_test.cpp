// The line texts: identifiers, the object, field and value parts over
// descriptions that MIBDB gives for a MIB written for the test, and the
// list's tab stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "suite/mibdb/tests/mib_fixture.h"
#include "tools/mibview/formatting.h"
#include "tools/mibview/mibview.h"

namespace {

using mibtest::Id;

// The identifier is padded with zero bytes to its eight components. `before` goes into the buffer
// first, because ObjectId_to_ascii appends to the text it finds there.
std::string IdText(const std::string& bytes, const std::string& before = "") {
    char text[64];
    std::strcpy(text, before.c_str());
    BYTE id[8] = {};
    std::copy_n(bytes.begin(), std::min<std::size_t>(8, bytes.size()), id);
    EXPECT_EQ(ObjectId_to_ascii(id, text, sizeof text), 0);
    return text;
}

TEST(Formatting, IdentifiersAreWrittenUpToTheFirstZeroComponent) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {std::string("\3\1\1\x09", 4), "3.1.1.9.0 "},
        {std::string("\2", 1), "2.0 "},
        {std::string("\1\2\3\4\5\6\7\x08", 8), "1.2.3.4.5.6.7.8 "},
        {std::string(), ""},
        {std::string("\xC8\1", 2), "200.1.0 "},
        {std::string("\0\5", 2), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdText(c.bytes), c.text) << c.text;
    }
    EXPECT_EQ(IdText("\2", "+\t"), "+\t2.0 ") << "appended to the text given";
}

TEST(Formatting, ATextIsCutInsideItsBuffer) {
    char text[6] = "";
    const BYTE id[8] = {3, 1, 1, 9};
    ObjectId_to_ascii(id, text, sizeof text);
    // Five characters and the closing zero fill the six bytes; the whole "3.1.1.9.0 " would need
    // eleven.
    EXPECT_STREQ(text, "3.1.1");
}

// Type 77 has no type word, fields 2 and 2.1 start at the same offset, and the 300 letters of
// object 5's name make its line too long for kLineSize.
const std::string kMib = R"(
object 3.1.1.9 Counters
    type DYN
    length 20
    field 2 Group
        offset 4
        length 8
        type group
    field 2.1 Flags
        offset 4
        length 2
        type bits
        value 1 first
        value 0xFFFF all
        otherwise mixed
object 4 Odd type
    type 77
    length 3
)" + std::string("object 5 ") +
                         std::string(300, 'n') + "\ntype CFG\nlength 1\n";

// Opens the test MIB anew for each test. Object and Field both write into buffer_, so a pointer
// from Field holds only until the next call of either. file_ is a member, so the file is there
// before SetUp and goes only after TearDown has closed the MIB.
class Parts : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(MibOpen(file_.path().c_str(), nullptr, 0), MIB_OK); }
    void TearDown() override { MibClose(); }

    std::string Object(const std::string& oid) {
        EXPECT_EQ(
            MibGetObjectDescription(Id(oid).data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
            MIB_OK);
        char text[kLineSize] = "";
        format_object_description(reinterpret_cast<const _MibObjectDescription*>(buffer_), text,
                                  sizeof text);
        return text;
    }
    const _MibFieldDescription* Field(const std::string& fid) {
        EXPECT_EQ(MibGetFieldDescription(Id("3.1.1.9").data(), Id(fid).data(), MIB_EXACT, buffer_,
                                         sizeof buffer_, nullptr, 0),
                  MIB_OK);
        return reinterpret_cast<const _MibFieldDescription*>(buffer_);
    }

    mibtest::MibFile file_{kMib};
    BYTE buffer_[MIB_DESCRIPTION_SIZE] = {};
};

TEST_F(Parts, ObjectPartsShowTheTypeWordOrNothing) {
    EXPECT_EQ(Object("3.1.1.9"), "3.1.1.9.0 \tDYN\t20\tCounters");
    EXPECT_EQ(Object("4"), "4.0 \t\t3\tOdd type") << "both tabs stay";
}

TEST_F(Parts, ALineTooLongForItsBufferIsCutInsideIt) {
    char text[kLineSize] = "+\t";
    EXPECT_EQ(MibGetObjectDescription(Id("5").data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
              MIB_OK);
    format_object_description(reinterpret_cast<const _MibObjectDescription*>(buffer_), text,
                              sizeof text);
    EXPECT_EQ(std::strlen(text), kLineSize - 1);
    // The marker given beforehand stays at the front, and only the end of the name is lost.
    EXPECT_EQ(std::string(text).substr(0, 13), "+\t5.0 \tCFG\t1\t");
}

// Each level indents by six spaces: 2.1 by twelve and 2 by six. The last column is looked up from
// the offset, so field 2 at offset 4 shows 2.1.0, since 2.1 starts there too.
TEST_F(Parts, FieldsAreIndentedByTheirDepth) {
    const std::string twelve(12, ' ');
    char text[kLineSize] = "";
    format_field(Field("2.1"), text, sizeof text);
    EXPECT_EQ(std::string(text), "\t2.1.0 \t\t\t" + twelve + "Flags\t\toff = 4\tlen = 2\t2.1.0 ");
    // Emptied first, or the second line would be appended to the first.
    text[0] = '\0';
    format_field(Field("2"), text, sizeof text);
    EXPECT_EQ(std::string(text), "\t2.0 \t\t\t      Group\t\toff = 4\tlen = 8\t2.1.0 ")
        << "the offset maps to the innermost field";
}

// Values stand one level below their field, so those of 2.1 are indented by 18. 0xFFFF is shown as
// a signed 16-bit number, -1, and index 2, one past the two values, gives the otherwise line.
TEST_F(Parts, ValuesAndTheOtherwiseLine) {
    const _MibFieldDescription* field = Field("2.1");
    const std::string eighteen(18, ' ');
    const std::string expected[] = {"\t\t\t\t" + eighteen + "first\t(1)",
                                    "\t\t\t\t" + eighteen + "all\t(-1)",
                                    "\t\t\t\t" + eighteen + "Otherwise mixed"};
    for (int i = 0; i < 3; ++i) {
        char text[kLineSize] = "";
        format_enumeration(field, text, sizeof text, i);
        EXPECT_EQ(std::string(text), expected[i]) << i;
    }
}

TEST(Formatting, TabStopsFollowTheColumnWidthsInDialogUnits) {
    INT16 tabs[kTabStopCount];
    MibTabStops(8, 8, tabs);  // a dialog unit is 2 pixels here
    const INT16 expected[kTabStopCount] = {0,   5,   10,  40,  55,  70,  190, 200,
                                           225, 245, 260, 275, 290, 305, 320};
    EXPECT_TRUE(std::equal(std::begin(tabs), std::end(tabs), std::begin(expected)));
    MibTabStops(6, 8, tabs);
    // The same sum with width 8 gives the 190 in the table above; width 6 gives 1140 / 8 = 142,
    // with the half cut off.
    EXPECT_EQ(tabs[6], 38 * 6 * 5 / 8) << "from the average width read from the list";
}

}  // namespace
