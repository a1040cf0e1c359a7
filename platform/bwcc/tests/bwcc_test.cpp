// BWCC.DLL loaded by name: its classes, the grey BORDLG face, the BorShade
// edges, and the BorBtn pictures and clicks.
#include <gtest/gtest.h>

#include "platform/bwcc/bwcc.h"
#include "platform/testing/harness.h"

namespace {

using wintest::Script;

// Every test starts from a fresh load of BWCC.DLL, whose LIBMAIN registers the window classes, so
// the test bodies can create dialogs without calling BWCCRegister.
class BwccTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibrary("BWCC.DLL");
        // LoadLibrary reports failure as a small error code below HINSTANCE_ERROR, so a comparison
        // with 0 would miss it.
        ASSERT_GE(module_, HINSTANCE_ERROR);
    }
    void TearDown() override {
        // Windows go before the module: their window procedures live in it, and freeing it removes
        // their classes.
        wintest::DestroyAllWindows();
        FreeLibrary(module_);
    }
    HINSTANCE module_ = 0;
};

// Takes client coordinates. GetDC does not deliver a pending WM_PAINT, so a caller that has just
// invalidated the window calls UpdateWindow first.
COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC hdc = GetDC(hwnd);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(hwnd, hdc);
    return c;
}

std::vector<WORD> g_clicks;
// While this is nonzero, ShadesProc answers CTLCOLOR_DLG with it, so a test that sets it must
// clear it again before another dialog opens.
HBRUSH g_ownBrush = 0;

BOOL CALLBACK ShadesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        if (wParam == IDCANCEL) {
            // The 7 comes back from DialogBoxParam, which lets a test tell a dialog closed here
            // from one that was never created.
            EndDialog(dlg, 7);
        }
        if (wParam == 101) {
            // In a 16-bit WM_COMMAND the high word of lParam is the notification code and the low
            // word is the control's window.
            g_clicks.push_back(HIWORD(lParam));
        }
        return TRUE;
    }
    if (msg == WM_CTLCOLOR && g_ownBrush && HIWORD(lParam) == CTLCOLOR_DLG) {
        return g_ownBrush;
    }
    return FALSE;
}

TEST_F(BwccTest, OrdinalElevenAndTheClasses) {
    auto version = reinterpret_cast<WORD (*)()>(GetProcAddress(module_, "BWCCGetVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), BWCC_VERSION);
    WNDCLASS wc{};
    for (const char* cls : {"BORDLG", "bordlg", "BorShade", "BorBtn"}) {
        EXPECT_TRUE(GetClassInfo(0, cls, &wc)) << cls;
    }
    EXPECT_NE(GetProcAddress(module_, "BWCCDefWindowProc"), nullptr);
}

// Freeing the module takes its classes away; loading it again brings them back.
TEST_F(BwccTest, ClassesComeBackWhenTheModuleIsLoadedAgain) {
    FreeLibrary(module_);
    // Stored in module_ so that TearDown frees this second load; the one from SetUp is already
    // gone.
    module_ = LoadLibrary("BWCC.DLL");
    ASSERT_GE(module_, HINSTANCE_ERROR);
    WNDCLASS wc{};
    for (const char* cls : {"BORDLG", "BorShade", "BorBtn"}) {
        EXPECT_TRUE(GetClassInfo(0, cls, &wc)) << cls;
    }
}

TEST_F(BwccTest, GreyFacePanelEdgesAndLine) {
    Script s;
    s.Check([] {
         HWND dlg = wintest::ActiveDialog();
         COLORREF face = GetSysColor(COLOR_BTNFACE);
         EXPECT_EQ(PixelOf(dlg, 2, 2), face);
         HWND panel = wintest::Control(110);
         RECT rc{};
         GetClientRect(panel, &rc);
         // Recessed: dark along the top and left, light along the bottom and right.
         EXPECT_EQ(PixelOf(panel, 0, rc.bottom / 2), GetSysColor(COLOR_BTNSHADOW));
         EXPECT_EQ(PixelOf(panel, rc.right / 2, 0), GetSysColor(COLOR_BTNSHADOW));
         EXPECT_EQ(PixelOf(panel, rc.right - 1, rc.bottom / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
         EXPECT_EQ(PixelOf(panel, rc.right / 2, rc.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
         // BorShade erases nothing and draws only its edges, so this pixel is what the dialog
         // painted underneath.
         EXPECT_EQ(PixelOf(panel, rc.right / 2, rc.bottom / 2), face);  // the inside is the face
         HWND line = wintest::Control(111);
         EXPECT_EQ(PixelOf(line, 10, 0), GetSysColor(COLOR_BTNSHADOW));
         EXPECT_EQ(PixelOf(line, 10, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
         // Static text on the dialog sits on the grey too.
         EXPECT_EQ(PixelOf(wintest::Control(112), 0, 0), face);
     }).Click(IDCANCEL);
    EXPECT_EQ(
        wintest::RunScript(
            s, [] { return DialogBoxParam(GetProgramInstance(), "SHADES", 0, ShadesProc, 0); }),
        7);
}

TEST_F(BwccTest, BitmapButtonShowsItsPicturesAndClicks) {
    g_clicks.clear();
    Script s;
    s.Check([] {
         HWND btn = wintest::Control(101);
         RECT rc{};
         GetClientRect(btn, &rc);
         EXPECT_EQ(rc.right, 24);  // the size of its picture
         EXPECT_EQ(rc.bottom, 20);
         HWND other = wintest::Control(IDCANCEL);
         // Focus has to be elsewhere first, or the button would show its focused picture, 5000 +
         // 101 = 5101, instead of 1101.
         SetFocus(other);
         UpdateWindow(btn);
         EXPECT_EQ(PixelOf(btn, 5, 5), RGB(255, 0, 0));  // normal
         // Sets bit 0x4 of the button state, for which PaintPicture loads bitmap 3000 + 101 =
         // 3101.
         SendMessage(btn, BM_SETSTATE, TRUE, 0);
         EXPECT_EQ(PixelOf(btn, 5, 5), RGB(0, 255, 0));  // pressed
         // The pressed bit is tested before the focus bit, so it must be cleared for the focused
         // picture to appear.
         SendMessage(btn, BM_SETSTATE, FALSE, 0);
         SetFocus(btn);
         UpdateWindow(btn);
         EXPECT_EQ(PixelOf(btn, 5, 5), RGB(0, 0, 255));  // focused
     })
        .Click(101)
        .Click(IDCANCEL);
    wintest::RunScript(
        s, [] { return DialogBoxParam(GetProgramInstance(), "SHADES", 0, ShadesProc, 0); });
    // Exactly one entry: the BM_SETSTATE messages above change the picture but must not count as
    // clicks.
    EXPECT_EQ(g_clicks, (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(BwccTest, DialogProcedureColoursWinAndLowerCaseClassWorks) {
    g_ownBrush = CreateSolidBrush(RGB(128, 128, 128));
    Script s;
    s.Check([] {
         EXPECT_EQ(PixelOf(wintest::ActiveDialog(), 2, 2), RGB(128, 128, 128));
     }).Click(IDCANCEL);
    wintest::RunScript(
        s, [] { return DialogBoxParam(GetProgramInstance(), "SHADES", 0, ShadesProc, 0); });
    // The dialog class only borrows the brush and paints with it until the dialog closes, so it is
    // deleted after RunScript returns.
    DeleteObject(g_ownBrush);
    g_ownBrush = 0;

    Script lower;
    lower.Click(IDCANCEL);
    EXPECT_EQ(
        wintest::RunScript(
            lower, [] { return DialogBoxParam(GetProgramInstance(), "LOWER", 0, ShadesProc, 0); }),
        7);
}

// The class asks the dialog procedure first and falls back on its own
// colours, but never asks the procedure twice about one control.
int g_ctlColorAsks = 0;

BOOL CALLBACK CountingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOR) {
        ++g_ctlColorAsks;
        // FALSE sends DialogCtlColor on to its own colours, the path where a second question could
        // arise.
        return FALSE;
    }
    return ShadesProc(dlg, msg, wParam, lParam);
}

TEST_F(BwccTest, DialogProcedureIsAskedOnceForEachColour) {
    Script s;
    s.Check([] {
         HWND dlg = wintest::ActiveDialog();
         HDC hdc = GetDC(dlg);
         // CtlColor supplies a brush for the first two kinds; for the edit field and list box it
         // gives 0 and DefWindowProc answers. DefDlgProc in that place would raise the count to 2.
         for (WORD type : {CTLCOLOR_DLG, CTLCOLOR_STATIC, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX}) {
             // Reset for each kind, since painting the dialog has already asked the procedure.
             g_ctlColorAsks = 0;
             EXPECT_NE(SendMessage(dlg, WM_CTLCOLOR, hdc, MAKELPARAM(dlg, type)), 0) << type;
             EXPECT_EQ(g_ctlColorAsks, 1) << type;
         }
         ReleaseDC(dlg, hdc);
     }).Click(IDCANCEL);
    EXPECT_EQ(
        wintest::RunScript(
            s, [] { return DialogBoxParam(GetProgramInstance(), "SHADES", 0, CountingProc, 0); }),
        7);
}

TEST_F(BwccTest, DefaultWindowProcedureColours) {
    HWND w = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    HDC hdc = GetDC(w);
    EXPECT_NE(BWCCDefWindowProc(w, WM_CTLCOLOR, hdc, MAKELPARAM(w, CTLCOLOR_STATIC)), 0);
    EXPECT_EQ(GetBkColor(hdc), GetSysColor(COLOR_BTNFACE));
    // Edit fields keep the window colours of the default procedure.
    BWCCDefWindowProc(w, WM_CTLCOLOR, hdc, MAKELPARAM(w, CTLCOLOR_EDIT));
    // The same device context still held the face colour from the first call, so this shows that
    // the second call replaced it.
    EXPECT_EQ(GetBkColor(hdc), GetSysColor(COLOR_WINDOW));
    ReleaseDC(w, hdc);
    DestroyWindow(w);
}

}  // namespace
