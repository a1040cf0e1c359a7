// A control destroyed by its parent while it is telling the parent something
// (a dialog ending on BN_CLICKED, a list closed on LBN_DBLCLK) finishes its
// message without touching freed state.
#include "platform/user/controls/tests/control_fixture.h"

namespace {

// The notification code that makes DestroyingParent destroy the sender. Only the code is compared,
// not the control id, so each step of the test sets it before its input.
WORD g_destroyOn = 0;

LRESULT CALLBACK DestroyingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(lParam) == g_destroyOn) {
        // This runs inside the control's own notification, so the control's window is already gone
        // when its code resumes.
        DestroyWindow(static_cast<HWND>(LOWORD(lParam)));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class DestroyInNotifyTest : public ControlTest {
  protected:
    // The host is a child of parent_, so TearDown destroys it along with the parent. Controls made
    // by In notify the host, not the recording parent.
    HWND Host() {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DestroyingParent;
            wc.lpszClassName = "DestroyingParent";
            registered = RegisterClass(&wc) != 0;
        }
        HWND host = CreateWindow("DestroyingParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 260,
                                 parent_, 0, 0, nullptr);
        Pump();
        return host;
    }
    HWND In(HWND host, const char* cls, DWORD style, int id) {
        HWND w = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 100, host,
                              static_cast<HMENU>(id), 0, nullptr);
        Pump();
        return w;
    }
};

// Each step raises one notification through real input and then expects the window to be gone. The
// input helper must also return normally, which means the control got through the rest of its
// message.
TEST_F(DestroyInNotifyTest, ButtonListEditAndComboSurvive) {
    HWND host = Host();

    g_destroyOn = BN_CLICKED;
    HWND button = In(host, "BUTTON", BS_PUSHBUTTON, 1);
    Click(button, 20, 20);
    EXPECT_FALSE(IsWindow(button));

    g_destroyOn = LBN_SELCHANGE;
    HWND list = In(host, "LISTBOX", LBS_NOTIFY, 2);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    Click(list, 20, 5);
    EXPECT_FALSE(IsWindow(list));

    g_destroyOn = EN_CHANGE;
    HWND edit = In(host, "EDIT", WS_BORDER, 3);
    SetFocus(edit);
    Type("x");
    EXPECT_FALSE(IsWindow(edit));

    g_destroyOn = CBN_SELCHANGE;
    HWND combo = In(host, "COMBOBOX", CBS_DROPDOWNLIST, 4);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    SetFocus(combo);
    // Nothing is selected yet, so Down moves to the first line, "a", and that change raises
    // CBN_SELCHANGE.
    Key(VK_DOWN);
    EXPECT_FALSE(IsWindow(combo));

    g_destroyOn = 0;
}

}  // namespace
