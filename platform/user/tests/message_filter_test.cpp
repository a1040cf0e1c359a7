// Message filter hooks: a modal dialog offers each message it takes to the
// chain, the latest hook first; a hook that answers non-zero takes the
// message from the dialog; a removed hook is called no more.
#include <vector>

#include "test_dialogs.h"

using namespace usertest;
using namespace wintest;

namespace {

std::vector<WPARAM> g_keysSeen;
HHOOK g_first = 0;
HHOOK g_second = 0;

// Records the keys and takes Esc, so the dialog never sees it.
LRESULT CALLBACK TakeEscape(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN) {
        g_keysSeen.push_back(msg->wParam);
        if (msg->wParam == VK_ESCAPE) {
            return 1;
        }
    }
    return CallNextHookEx(g_second, code, wParam, lParam);
}

// The earlier hook: takes nothing; it only passes on.
LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        g_keysSeen.push_back(0xF1F1);
    }
    return CallNextHookEx(g_first, code, wParam, lParam);
}

TEST_F(WindowTest, AMessageFilterHookSeesAndTakesTheMessagesOfAModalDialog) {
    HWND owner = MakeOwner();
    g_keysSeen.clear();
    g_first = SetWindowsHookEx(WH_MSGFILTER, PassOn, 0, 0);
    g_second = SetWindowsHookEx(WH_MSGFILTER, TakeEscape, 0, 0);
    ASSERT_NE(g_first, 0u);
    ASSERT_NE(g_second, 0u);
    EXPECT_EQ(SetWindowsHookEx(3, PassOn, 0, 0), 0u) << "only WH_MSGFILTER";
    Script script;
    script
        .Key(VK_ESCAPE)  // taken: the dialog stays
        .Check([] { EXPECT_NE(GetActiveWindow(), 0); })
        .Key(VK_F1)  // passed down the chain to the first hook
        .Do([] { EXPECT_TRUE(UnhookWindowsHookEx(g_second)); })
        .Key(VK_ESCAPE);  // no hook takes it now: the dialog ends
    DialogFn fn = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_COMMAND && wParam == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    int result = RunScript(script, [&] { return Modal("PLAIN", owner, fn); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_keysSeen, (std::vector<WPARAM>{VK_ESCAPE, VK_F1, 0xF1F1}));
    EXPECT_FALSE(UnhookWindowsHookEx(g_second)) << "a removed hook names nothing";
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    MSG msg{};
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
}

}  // namespace
