// The controls inside a dialog: Tab moves through them in order (into the
// edit part of a combo box and out again), a multi-line field that makes new
// lines keeps the Enter key, and Enter elsewhere presses the default button.
#include <gtest/gtest.h>

#include "platform/testing/harness.h"

namespace {

using wintest::Script;

BOOL CALLBACK FieldsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const char* s : {"Unknown", "DOS", "Windows"}) {
                SendDlgItemMessage(dlg, 105, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            }
            SendDlgItemMessage(dlg, 110, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
            SendDlgItemMessage(dlg, 110, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
            return TRUE;
        case WM_COMMAND:
            if (wParam == 101 || wParam == 102) {
                EndDialog(dlg, static_cast<int>(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// The dialog's control that holds the focus (the combo box for its edit part).
int FocusId() {
    HWND f = GetFocus();
    HWND dlg = wintest::ActiveDialog();
    while (f && GetParent(f) != dlg) {
        f = GetParent(f);
    }
    return f ? GetDlgCtrlID(f) : 0;
}

std::string Text(int id) {
    char buf[256] = "";
    GetDlgItemText(wintest::ActiveDialog(), id, buf, sizeof buf);
    return buf;
}

TEST(DialogKeys, TabOrderEnterAndNewLines) {
    Script s;
    s.Check([] { EXPECT_EQ(FocusId(), 104); })
        .Type("title")
        .Key(VK_TAB)
        .Check([] { EXPECT_EQ(FocusId(), 105); })
        .Type("Amiga")
        .Key(VK_DOWN)  // the first line of the list replaces the typed text
        .Check([] {
            EXPECT_EQ(Text(105), "Unknown");
            EXPECT_EQ(SendDlgItemMessage(wintest::ActiveDialog(), 105, CB_GETCURSEL, 0, 0), 0);
        })
        .Key(VK_TAB)
        .Check([] { EXPECT_EQ(FocusId(), 108); })
        .Type("one")
        .Key(VK_RETURN)
        .Type("two")
        .Check([] { EXPECT_EQ(Text(108), "one\r\ntwo"); })
        .Key(VK_TAB)
        .Check([] { EXPECT_EQ(FocusId(), 110); })
        .Key(VK_DOWN)
        .Check([] {
            EXPECT_EQ(SendDlgItemMessage(wintest::ActiveDialog(), 110, LB_GETCURSEL, 0, 0), 0);
        })
        .Key(VK_TAB, wintest::kShift)
        .Key(VK_TAB, wintest::kShift)
        .Key(VK_TAB, wintest::kShift)
        .Check([] {
            EXPECT_EQ(FocusId(), 104);
            // Tabbing into a field selects its text.
            DWORD sel = static_cast<DWORD>(
                SendDlgItemMessage(wintest::ActiveDialog(), 104, EM_GETSEL, 0, 0));
            EXPECT_EQ(sel, MAKELONG(0, 5));
        })
        .Key(VK_RETURN);
    EXPECT_EQ(wintest::RunScript(
                  s, [] { return DialogBox(GetProgramInstance(), "FIELDS", 0, FieldsProc); }),
              101);
}

}  // namespace
