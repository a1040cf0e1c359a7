// Message boxes answered by script, recorded with their texts, and beeps.
#include <functional>

#include "test_dialogs.h"

using namespace usertest;
using namespace wintest;

namespace {

// MessageBox does not return until the box is answered, so the script's Check step runs while the
// box is still up, and the record is read after the call returns. Together they cover both
// moments: the owner is disabled during the box, then enabled and active again after it.
TEST_F(WindowTest, MessageBoxAnsweredByScriptIsRecordedExactly) {
    HWND owner = MakeOwner();
    UiRecord record;
    Script script;
    script
        .Check([&] {
            HWND box = user::TopMessageBox();
            ASSERT_TRUE(box);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
            // MB_YESNO gives a box without a Cancel button, so looking one up must find nothing.
            EXPECT_TRUE(GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO));
            EXPECT_EQ(GetDlgItem(box, IDCANCEL), 0);
        })
        .Answer(IDYES);
    int r = RunScript(script, [&] {
        return MessageBox(owner, "Delete Record Permanently?", "Software Inventory",
                          MB_YESNO | MB_ICONQUESTION);
    });
    EXPECT_EQ(r, IDYES);
    // This has to be an ASSERT, because the next line takes element 0 and an empty record would be
    // read out of bounds.
    ASSERT_EQ(record.boxes().size(), 1u);
    const user::MessageBoxEvent& box = record.boxes()[0];
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.text, "Delete Record Permanently?");
    EXPECT_EQ(box.caption, "Software Inventory");
    EXPECT_EQ(box.style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(box.nullCaption);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// Each row pairs a box type with one answer, either a pressed button or a key. Esc gives the
// Cancel result where there is a Cancel button, and Enter gives the default button: MB_YESNO
// yields IDYES, but with MB_DEFBUTTON2 the second button is the default and the result is IDNO.
TEST_F(WindowTest, MessageBoxButtonsAndKeysGiveTheirResults) {
    HWND owner = MakeOwner();
    struct Case {
        UINT type;
        std::function<void(Script&)> answer;
        int expected;
    };
    auto press = [](int id) { return [id](Script& s) { s.Answer(id); }; };
    auto key = [](int vk) { return [vk](Script& s) { s.Key(vk); }; };
    Case cases[] = {
        {MB_OK | MB_ICONSTOP, press(IDOK), IDOK},
        {MB_OK | MB_ICONEXCLAMATION, key(VK_ESCAPE), IDOK},  // Esc on a box with only OK
        {MB_OKCANCEL, press(IDCANCEL), IDCANCEL},
        {MB_OKCANCEL, key(VK_ESCAPE), IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, press(IDNO), IDNO},
        {MB_YESNOCANCEL, key(VK_ESCAPE), IDCANCEL},
        {MB_YESNO, key(VK_RETURN), IDYES},
        {MB_YESNO | MB_DEFBUTTON2, key(VK_RETURN), IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets a new script, so no step of an earlier case can answer a later box.
        Script script;
        c.answer(script);
        EXPECT_EQ(RunScript(script, [&] { return MessageBox(owner, "Text", "Caption", c.type); }),
                  c.expected);
        EXPECT_EQ(user::TopMessageBox(), 0);
    }
}

// The focus is on a child window, yet the box must belong to the top-level window around it, as
// the Check step shows by comparing with the owner and not with the child.
TEST_F(WindowTest, MessageBoxWithoutOwnerIsOwnedByTheFocusWindow) {
    HWND owner = MakeOwner();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner, 5);
    SetFocus(child);
    Script script;
    script.Check([&] { EXPECT_EQ(GetWindow(user::TopMessageBox(), GW_OWNER), owner); })
        .Answer(IDOK);
    RunScript(script,
              [] { return MessageBox(0, "Cannot Locate Record", "Software Inventory", MB_OK); });
}

TEST_F(WindowTest, NullCaptionShowsAsError) {
    HWND owner = MakeOwner();
    UiRecord record;
    Script script;
    script
        .Check([] {
            char text[32];
            GetWindowText(user::TopMessageBox(), text, sizeof text);
            EXPECT_STREQ(text, "Error");
        })
        .Answer(IDOK);
    // MB_ICONEXCLAMATION names no buttons, and MB_OK is zero, so the box has just OK and the
    // script answers IDOK.
    RunScript(script, [&] {
        return MessageBox(owner, "Memory Allocation Failed.", nullptr, MB_ICONEXCLAMATION);
    });
    ASSERT_EQ(record.boxes().size(), 1u);
    EXPECT_TRUE(record.boxes()[0].nullCaption);
    EXPECT_EQ(record.boxes()[0].caption, "Error");
}

TEST_F(WindowTest, BeepsAreRecorded) {
    UiRecord record;
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    // The comparison is on the whole vector, so the order of the beeps and their number count too.
    EXPECT_EQ(record.beeps(), (std::vector<UINT>{0, MB_ICONEXCLAMATION}));
}

TEST_F(WindowTest, MessageBoxShowsItsIconAndText) {
    HWND owner = MakeOwner();
    Script script;
    script
        .Check([] {
            HWND box = user::TopMessageBox();
            RECT client;
            GetClientRect(box, &client);
            // The stop icon's red disc and dark text on the window colour.
            EXPECT_GT(CountColor(box, client, RGB(255, 0, 0)), 200);
            EXPECT_GT(CountColor(box, client, GetSysColor(COLOR_WINDOWTEXT)), 20);
        })
        .Answer(IDOK);
    RunScript(script, [&] {
        return MessageBox(owner, "Cannot Update Record", "Software Inventory", MB_ICONSTOP);
    });
}

}  // namespace
