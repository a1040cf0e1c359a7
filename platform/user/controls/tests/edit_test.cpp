// The EDIT control: EN_CHANGE after every change of the text (WM_SETTEXT
// included), selection messages, the length limit, and the editing keys.
#include "platform/user/controls/tests/control_fixture.h"

namespace {

class EditTest : public ControlTest {
  protected:
    HWND Edit(DWORD style = WS_BORDER | ES_AUTOHSCROLL) {
        return Make("EDIT", "", style, 10, 10, 200, 24, 105);
    }
    static DWORD Sel(HWND edit) { return static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0)); }
    static void SetSel(HWND edit, int start, int end) {
        SendMessage(edit, EM_SETSEL, 0,
                    MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
};

TEST_F(EditTest, EveryChangeOfTheTextSaysEnChange) {
    HWND edit = Edit();
    TakeHeard();
    SetWindowText(edit, "hello");
    EXPECT_EQ(TakeCommands(EN_CHANGE), (std::vector<Heard>{Command(105, EN_CHANGE)}));
    EXPECT_EQ(TextOf(edit), "hello");
    SetDlgItemText(parent_, 105, "");
    EXPECT_EQ(TakeCommands(EN_CHANGE).size(), 1u);
    SetSel(edit, 0, 0);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abc"));
    EXPECT_EQ(TakeCommands(EN_CHANGE).size(), 1u);
    SetFocus(edit);
    Type("de");
    EXPECT_EQ(TakeCommands(EN_CHANGE).size(), 2u);
    EXPECT_EQ(TextOf(edit), "abcde");
    // Moving the caret changes nothing and says nothing.
    Key(VK_HOME);
    Key(VK_LEFT);
    EXPECT_TRUE(TakeCommands(EN_CHANGE).empty());
    // Backspace at the start has nothing to delete.
    Key(VK_BACK);
    EXPECT_TRUE(TakeCommands(EN_CHANGE).empty());
    EXPECT_EQ(TextOf(edit), "abcde");
}

TEST_F(EditTest, SelectionMessages) {
    HWND edit = Edit();
    SetWindowText(edit, "abcdef");
    struct {
        int start, end;
        WORD wantStart, wantEnd;
    } rows[] = {
        {1, 3, 1, 3},   {4, 2, 2, 4},  // reversed: GETSEL gives start <= end
        {0, -1, 0, 6},                 // to the end
        {2, 100, 2, 6},                // past the end is the end
        {-1, 0, 0, 0},                 // -1 removes the selection
    };
    for (const auto& r : rows) {
        SetSel(edit, r.start, r.end);
        EXPECT_EQ(Sel(edit), MAKELONG(r.wantStart, r.wantEnd)) << r.start << "," << r.end;
    }
    SetSel(edit, 1, 4);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XY"));
    EXPECT_EQ(TextOf(edit), "aXYef");
    EXPECT_EQ(Sel(edit), MAKELONG(3, 3));
}

TEST_F(EditTest, LimitCutsTypingButNotTheProgram) {
    HWND edit = Edit();
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    SetFocus(edit);
    TakeHeard();
    Type("abcdef");
    EXPECT_EQ(TextOf(edit), "abcd");
    EXPECT_EQ(TakeCommands(EN_MAXTEXT).size(), 2u);
    SetWindowText(edit, "longer than four");
    EXPECT_EQ(TextOf(edit), "longer than four");
    // Reading back into a small buffer cuts and terminates.
    char small[5] = "zzzz";
    EXPECT_EQ(GetWindowText(edit, small, 4), 3);
    EXPECT_STREQ(small, "lon");
}

TEST_F(EditTest, EditingKeysAndShiftSelection) {
    HWND edit = Edit();
    SetWindowText(edit, "hello world");
    SetFocus(edit);
    SetSel(edit, 0, 0);
    Key(VK_END);
    EXPECT_EQ(Sel(edit), MAKELONG(11, 11));
    Key(VK_LEFT, INPUT_SHIFT);
    Key(VK_LEFT, INPUT_SHIFT);
    EXPECT_EQ(Sel(edit), MAKELONG(9, 11));
    Key(VK_DELETE);
    EXPECT_EQ(TextOf(edit), "hello wor");
    Key(VK_HOME, INPUT_SHIFT);  // from the caret to the start
    EXPECT_EQ(Sel(edit), MAKELONG(0, 9));
    Type("X");
    EXPECT_EQ(TextOf(edit), "X");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(TextOf(edit), "");
}

TEST_F(EditTest, CutPasteAndUndo) {
    HWND from = Edit();
    HWND to = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 200, 24, 106);
    SetWindowText(from, "copy me");
    SetFocus(from);
    SetSel(from, 0, 4);
    Key('X', INPUT_CTRL);
    EXPECT_EQ(TextOf(from), " me");
    SetFocus(to);
    Key('V', INPUT_CTRL);
    Key(VK_INSERT, INPUT_SHIFT);
    EXPECT_EQ(TextOf(to), "copycopy");
    // Undo takes back the last change; undoing again restores it.
    EXPECT_TRUE(SendMessage(to, EM_CANUNDO, 0, 0));
    Key('Z', INPUT_CTRL);
    EXPECT_EQ(TextOf(to), "copy");
    Key(VK_BACK, INPUT_ALT);
    EXPECT_EQ(TextOf(to), "copycopy");
    // Nothing leaves a password field.
    HWND secret = Make("EDIT", "", WS_BORDER | ES_PASSWORD, 10, 70, 200, 24, 107);
    SetWindowText(secret, "hunter2");
    SetFocus(secret);
    SetSel(secret, 0, -1);
    SendMessage(secret, WM_COPY, 0, 0);
    SetFocus(to);
    SetSel(to, 0, -1);
    SendMessage(to, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(to), "copy");
    // A new text from the program cannot be undone.
    SetWindowText(to, "fresh");
    EXPECT_FALSE(SendMessage(to, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, MultiLineMakesNewLines) {
    HWND single = Edit();
    SetFocus(single);
    Type("a\rb");
    EXPECT_EQ(TextOf(single), "ab");

    HWND multi = Make("EDIT", "", WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 10, 40, 200, 80, 106);
    SetFocus(multi);
    Type("one\rtwo");
    EXPECT_EQ(TextOf(multi), "one\r\ntwo");
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 1, 0), 5);
    // Backspace at the start of a line joins it to the line above.
    Key(VK_HOME);
    Key(VK_BACK);
    EXPECT_EQ(TextOf(multi), "onetwo");
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, MultiLineWrapsWithoutAutoHScroll) {
    HWND wrap = Make("EDIT", "", WS_BORDER | ES_MULTILINE, 10, 40, 120, 80, 106);
    HWND scroll =
        Make("EDIT", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 140, 40, 120, 80, 107);
    const char* text = "Corvane keeps the software inventory of every workstation";
    SetWindowText(wrap, text);
    SetWindowText(scroll, text);
    EXPECT_EQ(SendMessage(scroll, EM_GETLINECOUNT, 0, 0), 1);
    LRESULT rows = SendMessage(wrap, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(rows, 2);
    // Each row after the first starts a word; the text itself is unchanged.
    for (int r = 1; r < rows; ++r) {
        LRESULT start = SendMessage(wrap, EM_LINEINDEX, static_cast<WPARAM>(r), 0);
        ASSERT_GT(start, 0);
        EXPECT_EQ(text[start - 1], ' ') << "row " << r;
    }
    EXPECT_EQ(TextOf(wrap), text);
    // End goes to the end of the row (before the blank it wraps at), not of
    // the text.
    SetFocus(wrap);
    SetSel(wrap, 0, 0);
    Key(VK_END);
    auto end = static_cast<WORD>(SendMessage(wrap, EM_LINEINDEX, 1, 0) - 1);
    EXPECT_EQ(Sel(wrap), MAKELONG(end, end));
    EXPECT_EQ(SendMessage(wrap, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(wrap, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
}

// A tab in a multi-line field is a column, not a character box: the text
// after it starts where the next tab stop is.
TEST_F(EditTest, TabsStandInColumns) {
    HWND edit = Make("EDIT", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 10, 40, 300, 40, 106);
    SetWindowText(edit, "a\tb");
    UpdateWindow(edit);
    HDC hdc = GetDC(edit);
    TEXTMETRIC tm{};
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &tm);
    int stop = 8 * tm.tmAveCharWidth;
    int firstInk = -1;
    for (int x = stop - 4; x < 290 && firstInk < 0; ++x) {
        for (int y = 0; y < tm.tmHeight; ++y) {
            if (GetPixel(hdc, x, y) == RGB(0, 0, 0)) {
                firstInk = x;
                break;
            }
        }
    }
    ReleaseDC(edit, hdc);
    EXPECT_GE(firstInk, stop);
    EXPECT_LE(firstInk, stop + 6);
}

TEST_F(EditTest, MultiLineScrollBarMovesTheRows) {
    HWND edit = Make("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 40,
                     200, 60, 106);
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "row " + std::to_string(i) + (i < 19 ? "\r\n" : "");
    }
    SetWindowText(edit, text.c_str());
    ASSERT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 20);
    TakeHeard();
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 1);
    EXPECT_EQ(TakeCommands(EN_VSCROLL).size(), 1u);
    SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(3, 0));
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
    LRESULT bottom = SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(bottom, 10);  // the last rows fill the field
    EXPECT_LT(bottom, 20);
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);  // already at the bottom
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), bottom);
    // Moving the caret to the top brings the first row back into view.
    SetFocus(edit);
    Key(VK_HOME, INPUT_CTRL);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 0);
}

TEST_F(EditTest, MouseSetsTheCaretAndSelects) {
    HWND edit = Edit();
    SetWindowText(edit, "abcdefgh");
    Click(edit, 190, 10);  // right of the text: the caret goes to the end
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Sel(edit), MAKELONG(8, 8));
    Drag(edit, 190, 10, 0, 10);  // back to the start selects it all
    EXPECT_EQ(Sel(edit), MAKELONG(0, 8));
}

}  // namespace
