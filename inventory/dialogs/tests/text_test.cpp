// The attribute texts and the file display line of the file lists.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "inventory/dialogs/attribute_text.h"
#include "inventory/dialogs/file_display_line.h"
#include "inventory/dialogs/tests/dialog_store.h"

namespace {

// Table-driven cases run attribute bytes to letters and letters back to bytes, then compare file
// display lines with expected strings. The flags are 0x20 archive, 0x01 read-only, 0x02 hidden and
// 0x04 system, so 0x21 reads "AR--", while a bit outside them, such as 0x10, shows nothing. The
// display cases take the packed date and time and their texts from the same shared constants,
// which must agree with each other.
TEST(AttributeText, ShowsArchiveReadOnlyHiddenSystemInThatOrder) {
    struct Case {
        BYTE attr;
        const char* text;
    };
    const Case cases[] = {
        {0x27, "ARHS"}, {0x00, "----"}, {0x21, "AR--"}, {0x10, "----"},
        {0x02, "--H-"}, {0x04, "---S"}, {0xFF, "ARHS"},
    };
    for (const Case& c : cases) {
        char text[ATTRTEXT_SIZE + 3];
        // The filler makes a terminator or letter written one byte past ATTRTEXT_SIZE visible in
        // the check below.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(GETATTRSTRING(&c.attr, text), 0);
        EXPECT_STREQ(text, c.text) << "attribute 0x" << std::hex << int{c.attr};
        EXPECT_EQ(text[ATTRTEXT_SIZE], 'x') << "written past the text";
    }
}

TEST(AttributeText, ParsesLettersInAnyOrderAndCaseAndRefusesOthers) {
    struct Case {
        const char* text;
        WORD result;
        BYTE attr;
    };
    const Case cases[] = {
        {"ar", 0, 0x21},
        {"ARHS", 0, 0x27},
        {"SHRA", 0, 0x27},
        {"rr", 0, 0x01},
        {"----", 0, 0x00},
        {"", 0, 0x00},
        {"A-H-", 0, 0x22},
        {"A R", 1, 0x20},  // stops at the blank, keeping the
                           // letters before it
        {"AX", 1, 0x20},
        {"D", 1, 0x00},
    };
    for (const Case& c : cases) {
        // The preset must be replaced entirely: "" expects 0x00, so a parser that left the byte
        // alone or merged bits into it would fail.
        BYTE attr = 0xEE;
        EXPECT_EQ(PARSEATTRSTRING(&attr, c.text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(attr, c.attr) << '"' << c.text << '"';
    }
}

TEST(FileDisplayLine, NameDateTimeSizeAndAttributesBetweenTabs) {
    struct Case {
        const char* name;
        const char* ext;
        DWORD size;
        BYTE attr;
        std::string line;
    };
    const std::string when =
        std::string("\t") + invtest::kFileDateText + "\t" + invtest::kFileTimeText + "\t";
    // An empty extension still keeps its dot, and 4294967295, the largest DWORD, would come out as
    // -1 if formatted as signed.
    const Case cases[] = {
        {"SETUP", "EXE", 1000, 0x20, "SETUP.EXE" + when + "1000\tA---"},
        {"README", "", 0, 0x01, "README." + when + "0\t-R--"},
        {"COMMAND", "COM", 4294967295u, 0x27, "COMMAND.COM" + when + "4294967295\tARHS"},
    };
    for (const Case& c : cases) {
        FILE_RECORD file =
            opstest::MAKEFILE(c.name, c.ext, c.size, 0, invtest::kFileDate, invtest::kFileTime);
        file.ATTR = c.attr;
        char line[DISPLAYLINE_SIZE];
        GETDISPLAYFILENAME(line, &file);
        EXPECT_EQ(line, c.line);
    }
}

// Name and extension fields filled to their last byte are shown whole and
// nothing after them is read.
TEST(FileDisplayLine, FieldsWithoutTerminatorStayWithinTheirWidth) {
    FILE_RECORD file{};
    std::memcpy(file.NAME, "ABCDEFGHI", 9);
    std::memcpy(file.EXT, "WXYZ", 4);
    file.DATE = invtest::kFileDate;
    file.TIME = invtest::kFileTime;
    char line[DISPLAYLINE_SIZE];
    GETDISPLAYFILENAME(line, &file);
    // Nine letters, the dot, four letters and the tab make 15 characters, so the tab's place shows
    // that reading stopped at each field's end.
    EXPECT_EQ(std::string(line).substr(0, 15), "ABCDEFGHI.WXYZ\t");
}

}  // namespace
