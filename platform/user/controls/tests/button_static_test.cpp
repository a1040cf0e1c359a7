// BUTTON and STATIC: clicks, the space bar, check boxes, radio groups, and
// the Windows 3.1 look of a push button.
#include "platform/user/controls/tests/control_fixture.h"

namespace {

class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, ClickAndSpaceSayBnClicked) {
    HWND ok = Make("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 80, 26, 1);
    TakeHeard();
    Click(ok, 40, 13);
    EXPECT_EQ(TakeCommands(BN_CLICKED), (std::vector<Heard>{Command(1, BN_CLICKED)}));
    EXPECT_EQ(GetFocus(), ok);
    Key(VK_SPACE);
    EXPECT_EQ(TakeCommands(BN_CLICKED).size(), 1u);
    // Pressed inside but let go outside: no click.
    Drag(ok, 40, 13, 200, 200);
    EnableWindow(ok, FALSE);
    Click(ok, 40, 13);
    EXPECT_TRUE(TakeCommands(BN_CLICKED).empty());
    EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, AutoCheckBoxAndRadioGroup) {
    HWND check = Make("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 10, 100, 20, 10);
    Click(check, 5, 10);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(check, 5, 10);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    HWND a = Make("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 40, 100, 20, 11);
    HWND b = Make("BUTTON", "B", BS_AUTORADIOBUTTON, 10, 60, 100, 20, 12);
    HWND c = Make("BUTTON", "C", BS_AUTORADIOBUTTON, 10, 80, 100, 20, 13);
    Click(a, 5, 10);
    Click(c, 5, 10);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A group box frames the controls inside it without taking their clicks:
// made before them, it lies above them in the order of the children, yet a
// click on a button inside reaches the button.
TEST_F(ButtonTest, AGroupBoxLetsTheControlsInsideTakeTheClicks) {
    Make("BUTTON", "Group", BS_GROUPBOX, 5, 5, 200, 100, 20);
    HWND inside = Make("BUTTON", "Inside", BS_PUSHBUTTON, 20, 30, 80, 26, 21);
    HWND check = Make("BUTTON", "Check", BS_AUTOCHECKBOX, 20, 64, 100, 20, 22);
    TakeHeard();
    Click(inside, 40, 13);
    EXPECT_EQ(TakeCommands(BN_CLICKED), (std::vector<Heard>{Command(21, BN_CLICKED)}));
    Click(check, 5, 10);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A push button has a black frame, a white bevel at its top left, a grey
// one at its bottom right and the button face inside; the default button's
// frame is two pixels.
TEST_F(ButtonTest, PushButtonLook) {
    HWND plain = Make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 60, 24, 20);
    HWND def = Make("BUTTON", "", BS_DEFPUSHBUTTON, 100, 10, 60, 24, 21);
    UpdateWindow(parent_);
    HDC hdc = GetDC(plain);
    EXPECT_EQ(GetPixel(hdc, 0, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 1, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(hdc, 58, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(hdc, 30, 12), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(plain, hdc);
    hdc = GetDC(def);
    EXPECT_EQ(GetPixel(hdc, 1, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 2, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    ReleaseDC(def, hdc);
}

// A disabled button writes its caption in the grey text colour.
TEST_F(ButtonTest, DisabledLook) {
    HWND on = Make("BUTTON", "WWW", BS_PUSHBUTTON, 10, 10, 80, 26, 22);
    HWND off = Make("BUTTON", "WWW", BS_PUSHBUTTON | WS_DISABLED, 100, 10, 80, 26, 23);
    UpdateWindow(parent_);
    auto count = [](HWND w, COLORREF c) {
        HDC hdc = GetDC(w);
        int n = 0;
        for (int y = 4; y < 22; ++y) {
            for (int x = 4; x < 76; ++x) {
                n += GetPixel(hdc, x, y) == c;
            }
        }
        ReleaseDC(w, hdc);
        return n;
    };
    EXPECT_GT(count(on, GetSysColor(COLOR_BTNTEXT)), 20);
    EXPECT_EQ(count(off, GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_GT(count(off, GetSysColor(COLOR_GRAYTEXT)), 20);
}

TEST_F(ButtonTest, StaticTextAlignmentAndFrame) {
    HWND left = Make("STATIC", "Wide", SS_LEFT, 10, 10, 200, 20, 30);
    HWND right = Make("STATIC", "Wide", SS_RIGHT, 10, 40, 200, 20, 31);
    HWND frame = Make("STATIC", "", SS_BLACKFRAME, 10, 70, 50, 30, 32);
    UpdateWindow(parent_);
    auto inkColumns = [](HWND w, int* first, int* last) {
        HDC hdc = GetDC(w);
        *first = -1;
        *last = -1;
        for (int x = 0; x < 200; ++x) {
            for (int y = 0; y < 20; ++y) {
                if (GetPixel(hdc, x, y) == RGB(0, 0, 0)) {
                    if (*first < 0) {
                        *first = x;
                    }
                    *last = x;
                }
            }
        }
        ReleaseDC(w, hdc);
    };
    int lf, ll, rf, rl;
    inkColumns(left, &lf, &ll);
    inkColumns(right, &rf, &rl);
    EXPECT_LT(lf, 4);
    EXPECT_GT(rl, 195);
    EXPECT_EQ(ll - lf, rl - rf);  // the same text, only moved
    HDC hdc = GetDC(frame);
    EXPECT_EQ(GetPixel(hdc, 0, 15), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 49, 15), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 25, 15), GetSysColor(COLOR_WINDOW));
    // A frame is hollow: repainting it keeps what its parent drew inside.
    SetPixel(hdc, 25, 15, RGB(255, 0, 0));
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    EXPECT_EQ(GetPixel(hdc, 25, 15), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 0, 15), RGB(0, 0, 0));
    ReleaseDC(frame, hdc);
    SetWindowText(left, "Changed");
    EXPECT_EQ(TextOf(left), "Changed");
}

}  // namespace
