// The text model of the edit control on its own: line ends, the limit,
// deletion around "\r\n", and the rows of wrapped lines.
#include "platform/user/controls/edit_buffer.h"
#include "platform/user/controls/edit_layout.h"

#include <gtest/gtest.h>

namespace {

using controls::EditBuffer;

TEST(EditBuffer, LineEndsMoveAndDeleteAsOne) {
    EditBuffer b;
    b.SetText("ab\r\ncd");
    EXPECT_EQ(b.LineCount(), 2);
    EXPECT_EQ(b.LineIndex(1), 4);
    EXPECT_EQ(b.LineIndex(2), -1);
    EXPECT_EQ(b.Line(1), "cd");
    EXPECT_EQ(b.LineFromChar(2), 0);
    EXPECT_EQ(b.LineFromChar(4), 1);
    EXPECT_EQ(b.Next(2), 4);
    EXPECT_EQ(b.Prev(4), 2);
    b.MoveCaret(4, false);
    EXPECT_TRUE(b.DeleteBackward());
    EXPECT_EQ(b.Text(), "abcd");
    // A position between \r and \n is never taken.
    b.SetText("a\r\nb");
    b.SetSelection(2, 2);
    EXPECT_EQ(b.Caret(), 1);
}

TEST(EditBuffer, LimitKeepsTheWholeWithinIt) {
    EditBuffer b;
    b.SetLimit(5);
    b.SetText("abc");
    b.MoveCaret(3, false);
    EXPECT_TRUE(b.ReplaceSelection("defg"));
    EXPECT_EQ(b.Text(), "abcde");
    EXPECT_FALSE(b.ReplaceSelection("x"));
    EXPECT_EQ(b.Text(), "abcde");
    // Replacing a selection frees its room first.
    b.SetSelection(0, 2);
    EXPECT_TRUE(b.ReplaceSelection("XY"));
    EXPECT_EQ(b.Text(), "XYcde");
    // A line end is not split by the limit.
    b.SetText("abcd");
    b.MoveCaret(4, false);
    EXPECT_FALSE(b.ReplaceSelection("\r\n"));
    EXPECT_EQ(b.Text(), "abcd");
}

TEST(EditBuffer, DeleteAtTheEnds) {
    EditBuffer b;
    b.SetText("ab");
    b.MoveCaret(0, false);
    EXPECT_FALSE(b.DeleteBackward());
    b.MoveCaret(2, false);
    EXPECT_FALSE(b.DeleteForward());
    b.SetSelection(0, 2);
    EXPECT_TRUE(b.DeleteForward());
    EXPECT_EQ(b.Text(), "");
}

}  // namespace

namespace {

using controls::EditRow;
using controls::LayoutRows;
using controls::RowOfPos;

// One pixel a character, so widths are character counts.
int Chars(std::string_view run) {
    return static_cast<int>(run.size());
}

std::vector<std::string> Shown(const EditBuffer& b, const std::vector<EditRow>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const EditRow& r : rows) {
        out.push_back(b.Text().substr(r.start, r.length));
    }
    return out;
}

TEST(EditLayout, WrapsAtBlanksAndBreaksLongWords) {
    EditBuffer b;
    b.SetText("the quick brown fox\r\njumps overthelazydog");
    struct {
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"the quick brown fox", "jumps overthelazydog"}},
        {10, {"the quick ", "brown fox", "jumps ", "overthelaz", "ydog"}},
        {19, {"the quick brown fox", "jumps ", "overthelazydog"}},
        {1, {"t",  "h", "e ", "q", "u", "i", "c", "k ", "b",  "r", "o", "w",
             "n ", "f", "o",  "x", "j", "u", "m", "p",  "s ", "o", "v", "e",
             "r",  "t", "h",  "e", "l", "a", "z", "y",  "d",  "o", "g"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(b, LayoutRows(b, c.width, Chars)), c.rows) << c.width;
    }
}

TEST(EditLayout, RowOfAPosition) {
    EditBuffer b;
    b.SetText("aaaa bbbb\r\ncc");
    std::vector<EditRow> rows = LayoutRows(b, 6, Chars);  // "aaaa ", "bbbb", "cc"
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(RowOfPos(rows, 0), 0);
    EXPECT_EQ(RowOfPos(rows, 5), 1);  // where a wrapped row ends, the next begins
    EXPECT_EQ(RowOfPos(rows, 9), 1);  // the end of a line stays on its row
    EXPECT_EQ(RowOfPos(rows, 11), 2);
}

}  // namespace
