// The COMBOBOX control: the edit part's text against the list selection,
// and the notifications each one raises.
#include "platform/user/controls/tests/control_fixture.h"

namespace {

class ComboBoxTest : public ControlTest {
  protected:
    HWND Combo(DWORD kind = CBS_DROPDOWN) {
        HWND combo = Make("COMBOBOX", "", kind | WS_VSCROLL | WS_TABSTOP, 10, 10, 160, 120, 106);
        for (const char* s : {"Unknown", "DOS", "Windows", "OS/2", "NetWare"}) {
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        TakeHeard();
        return combo;
    }
    static std::string LbText(HWND combo, int index) {
        char buf[64] = "";
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

TEST_F(ComboBoxTest, ListSelectionShowsInTheEditPart) {
    HWND combo = Combo();
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(TextOf(combo), "Windows");
    EXPECT_EQ(LbText(combo, 3), "OS/2");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 4, 0), 7);
    // A program's selection raises no notification.
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(TextOf(combo), "");
}

TEST_F(ComboBoxTest, EditTextIsSeparateFromTheSelection) {
    HWND combo = Combo();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Any text can stand in the edit part, in the list or not.
    SetWindowText(combo, "Amiga");
    EXPECT_EQ(TextOf(combo), "Amiga");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(TakeCommands(CBN_EDITCHANGE).empty());
    // Typing changes the text and says CBN_EDITCHANGE, the selection stays.
    SetFocus(combo);
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    Type("CP/M");
    EXPECT_EQ(TextOf(combo), "CP/M");
    EXPECT_EQ(TakeCommands(CBN_EDITCHANGE).size(), 4u);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // Down in the edit part selects the next line and shows it.
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(combo), "Windows");
    EXPECT_EQ(TakeCommands(CBN_SELCHANGE), (std::vector<Heard>{Command(106, CBN_SELCHANGE)}));
    // Reading the text back into a small buffer cuts it.
    char buf[4];
    EXPECT_EQ(GetDlgItemText(parent_, 106, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "Win");
}

TEST_F(ComboBoxTest, DroppedListChoosesWithTheMouse) {
    HWND combo = Combo();
    RECT rc{};
    GetClientRect(combo, &rc);
    EXPECT_LT(rc.bottom, 40);                   // the field only; the list drops below it
    Click(combo, rc.right - 4, rc.bottom / 2);  // the arrow button
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(TakeCommands(CBN_DROPDOWN).size(), 1u);
    RECT field{};
    GetWindowRect(combo, &field);
    int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // The fourth line of the list, just below the field.
    Click(combo, 20, (field.bottom - field.top) + 3 * h + h / 2 + 1);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(TextOf(combo), "OS/2");
    std::vector<Heard> heard = TakeHeard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), Command(106, CBN_SELCHANGE)), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), Command(106, CBN_CLOSEUP)), heard.end());
}

TEST_F(ComboBoxTest, TypingWhileDroppedPicksTheMatchingLine) {
    HWND combo = Combo();
    SetFocus(combo);
    Key(VK_F4);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    Type("Net");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 4);
    Key(VK_RETURN);  // takes the line
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(TextOf(combo), "NetWare");
    EXPECT_EQ(TakeCommands(CBN_SELCHANGE).size(), 1u);
    Key(VK_DOWN, INPUT_ALT);
    Type("D");
    Key(VK_ESCAPE);  // closes without a choice: the selection stays
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(TextOf(combo), "D");  // typed over the chosen text, which was selected
    EXPECT_TRUE(TakeCommands(CBN_SELCHANGE).empty());
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListBelowTheField) {
    HWND combo = Combo(CBS_SIMPLE);
    RECT rc{};
    GetClientRect(combo, &rc);
    EXPECT_EQ(rc.bottom, 120);  // the list stays in the window, always shown
    int fieldHeight = 0;
    for (int y = 0; y < rc.bottom && fieldHeight == 0; ++y) {
        POINT pt{20, static_cast<INT16>(y)};
        ClientToScreen(combo, &pt);
        if (GetDlgCtrlID(WindowFromPoint(pt)) == 1000) {
            fieldHeight = y;
        }
    }
    ASSERT_GT(fieldHeight, 0);
    int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    Click(combo, 20, fieldHeight + 2 * h + h / 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(combo), "Windows");
    EXPECT_EQ(TakeCommands(CBN_SELCHANGE).size(), 1u);
}

TEST_F(ComboBoxTest, DropDownListShowsOnlyItsLines) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetWindowText(combo, "DOS");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    SetWindowText(combo, "not a line");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(combo), "");
    SetFocus(combo);
    Type("n");  // the first line starting with n
    EXPECT_EQ(TextOf(combo), "NetWare");
    EXPECT_EQ(TakeCommands(CBN_SELCHANGE).size(), 1u);
}

}  // namespace
