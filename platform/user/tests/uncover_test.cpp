// A window uncovered when a modal dialog or a message box over it closes
// paints again whole, its children and their children included: the pixels
// of the uncovered area are those it showed before the dialog opened.

#include <vector>

#include "test_dialogs.h"
#include "test_ids.h"

namespace usertest {
namespace {

using wintest::Script;

// The screen's pixels inside `area`, row by row.
std::vector<COLORREF> Pixels(const RECT& area) {
    std::vector<COLORREF> pixels;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            pixels.push_back(wintest::ScreenPixel(x, y));
        }
    }
    return pixels;
}

// How many pixels differ, so that a failure says how much was lost.
int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// A window with controls directly in it and a child window that holds a
// list, an edit field and a scroll bar of its own, as a list control does.
HWND MakeWindowWithNestedControls() {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER, 0, 0, 600, 440);
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 300, 380, top, 300);
    CreateWindow("EDIT", "Item 07", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 300, 20, inner, 100,
                 GetProgramInstance(), nullptr);
    HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 1, 21, 281, 358,
                             inner, 101, GetProgramInstance(), nullptr);
    for (const char* line : {"Item 07", "Item 08", "Item 09"}) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 282, 20, 18, 360,
                            inner, 102, GetProgramInstance(), nullptr);
    SetScrollRange(bar, SB_CTL, 0, 2, FALSE);
    SetScrollPos(bar, SB_CTL, 1, FALSE);
    CreateWindow("BUTTON", "&Edit", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 330, 20, 80, 24, top,
                 103, GetProgramInstance(), nullptr);
    CreateWindow("STATIC", "Products:", WS_CHILD | WS_VISIBLE, 330, 60, 120, 16, top, 104,
                 GetProgramInstance(), nullptr);
    return top;
}

TEST_F(WindowTest, AWindowUncoveredByAClosingDialogPaintsWholeWithItsChildren) {
    struct Case {
        const char* name;
        std::function<void(HWND owner)> open;  // opens and closes a modal window over the owner
    };
    DialogFn form = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_COMMAND && wParam == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    const Case cases[] = {
        {"modal dialog",
         [&](HWND owner) {
             Script script;
             script.Click(IDCANCEL);
             wintest::RunScript(std::move(script), [&] { return Modal("FORM", owner, form); });
         }},
        {"message box",
         [](HWND owner) {
             Script script;
             script.Answer(IDOK);
             wintest::RunScript(std::move(script), [&] {
                 return MessageBox(owner, "A text long enough to cover the list", "Box", MB_OK);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = MakeWindowWithNestedControls();
        wintest::PumpMessages();
        RECT area{};
        GetWindowRect(owner, &area);
        const std::vector<COLORREF> before = Pixels(area);
        c.open(owner);
        // As a list refilled when the dialog returns: its scroll bar moves
        // and moves back, painting itself at once, before its parents have
        // painted the uncovered area.
        HWND bar = GetDlgItem(GetDlgItem(owner, 300), 102);
        SetScrollPos(bar, SB_CTL, 2, TRUE);
        SetScrollPos(bar, SB_CTL, 1, TRUE);
        wintest::PumpMessages();
        const std::vector<COLORREF> after = Pixels(area);
        EXPECT_EQ(Differences(before, after), 0);
        if (Differences(before, after) != 0) {
            wintest::SaveScreenshot(std::string("uncover-") + c.name + ".png");
        }
        DestroyWindow(owner);
        wintest::PumpMessages();
    }
}

}  // namespace
}  // namespace usertest
