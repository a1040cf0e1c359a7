// The text model of the edit control on its own: line ends, the limit and
// deletion around "\r\n".
#include "platform/user/controls/edit_buffer.h"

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
