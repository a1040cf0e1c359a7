// The dialog around the tree: how it ends, the location buttons, its
// background, and the failures it reports.
#include <gtest/gtest.h>

#include "platform/kernel/testing_seams.h"
#include "tools/mibview/tests/mibview_fixture.h"

namespace {

using mibtest::MibViewTest;

// One object a location value, in the order of the table below.
const char* const kLocationMib = R"(
object 1 none
    type CFG
    length 1
object 2 workstation
    type CFG
    length 1
    location 0x01
object 3 user
    type CFG
    length 1
    location 0x20
object 4 disks
    type CFG
    length 1
    location 0x1E
object 5 handed on
    type CFG
    length 1
    location 0x40
object 6 everything
    type CFG
    length 1
    location 0xFF
    field 1 f
        offset 0
        length 1
        type number
)";

TEST_F(MibViewTest, LocationButtonsFollowTheSelectedObjectsBits) {
    UseMib(kLocationMib);
    struct Case {
        bool disc, figure, fuse;  // 103, 104, 105
    };
    // One row for each line, in the order disc, figure, fuse. Rows 1 and 2 are equal because 0x01
    // and 0x20 both belong to the figure, and 0x1E in row 3 is the four disc bits 0x02, 0x04, 0x08
    // and 0x10 together.
    const Case cases[] = {{false, false, false}, {false, true, false}, {false, true, false},
                          {true, false, false},  {false, false, true}, {true, true, true}};
    wintest::Script s;
    for (int line = 0; line < 6; ++line) {
        ClickLine(s, line);
        s.Check([line, c = cases[line]] {
            EXPECT_EQ(IsWindowEnabled(wintest::Control(IDC_DISC)) != 0, c.disc) << line;
            EXPECT_EQ(IsWindowEnabled(wintest::Control(IDC_FIGURE)) != 0, c.figure) << line;
            EXPECT_EQ(IsWindowEnabled(wintest::Control(IDC_FUSE)) != 0, c.fuse) << line;
        });
    }
    // An opened line keeps its record: selecting it again still finds its object.
    DoubleClickLine(s, 5);
    ClickLine(s, 0);
    ClickLine(s, 6);  // the field line of object 6
    s.Check([] { EXPECT_TRUE(IsWindowEnabled(wintest::Control(IDC_FUSE))); });
    s.Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(MibViewTest, OnlyOkAndTheSystemMenuEndTheDialog) {
    UseMib(kLocationMib);
    wintest::Script s;
    ClickLine(s, 0);  // the list has the focus: Enter and Esc give commands 1 and 2
    s.Key(VK_RETURN).Key(VK_ESCAPE);
    for (int id : {IDC_DISC, IDC_PRINTER, IDC_EXPORT}) {
        s.Click(id);
    }
    // Finding the list shows that neither the two keys nor the three buttons ended the dialog.
    s.Check([] { EXPECT_NE(wintest::Control(IDC_MIBLIST), 0) << "still open"; });
    s.Do([] { SendMessage(wintest::ActiveDialog(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(Run(s), 0);
}

TEST_F(MibViewTest, TheDialogIsGreyWithItsPicturesOnTheButtons) {
    UseMib(kLocationMib);
    wintest::Script s;
    s.Check([] {
        // Painting is done by messages, so the waiting ones are handled before pixels are read.
        wintest::PumpMessages();
        HWND dlg = wintest::ActiveDialog();
        RECT client;
        GetClientRect(dlg, &client);
        EXPECT_EQ(wintest::WindowPixel(dlg, client.right - 2, client.bottom - 2),
                  RGB(128, 128, 128));
        HWND exportButton = wintest::Control(IDC_EXPORT);
        RECT rc;
        GetClientRect(exportButton, &rc);
        EXPECT_EQ(rc.right, 66);
        EXPECT_EQ(rc.bottom, 22);
        EXPECT_GT(wintest::CountColor(exportButton, rc, RGB(0, 0, 255)), 50) << "blue letters";
    });
    s.Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST(MibViewPictures, EveryButtonHasItsThreePicturesInSixteenColours) {
    // Resource numbers are the form plus the button's id: 103 has 1103, 3103 and 5103. The loop
    // needs the ids from IDC_DISC to IDC_OPENALL to follow one another without a gap.
    for (int id = IDC_DISC; id <= IDC_OPENALL; ++id) {
        for (int form : {1000, 3000, 5000}) {
            HBITMAP bitmap =
                LoadBitmap(GetProgramInstance(), MAKEINTRESOURCE(static_cast<WORD>(form + id)));
            ASSERT_NE(bitmap, 0) << form + id;
            BITMAP info{};
            GetObject(bitmap, sizeof info, &info);
            EXPECT_EQ(info.bmWidth, id == IDC_EXPORT ? 66 : 22) << form + id;
            EXPECT_EQ(info.bmHeight, 22) << form + id;
            DeleteObject(bitmap);
            HINSTANCE inst = GetProgramInstance();
            // LoadBitmap gives a bitmap made for the display, so the stored depth is read from the
            // resource itself. It starts with a BITMAPINFOHEADER, where biBitCount lies at byte
            // 14, after 4 + 4 + 4 + 2 bytes; 4 bits give 16 colours.
            HGLOBAL dib = LoadResource(
                inst, FindResource(inst, MAKEINTRESOURCE(static_cast<WORD>(form + id)), RT_BITMAP));
            const auto* header = static_cast<const BYTE*>(LockResource(dib));
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header[14], 4) << "bits a pixel of " << form + id;
            FreeResource(dib);
        }
    }
}

TEST_F(MibViewTest, AnAllocationFailureIsShownAndEndsTheDialogWithOne) {
    UseMib(kLocationMib);
    wintest::UiRecord ui;
    int before = LocalBlocksInUse();
    wintest::Script s;
    ClickLine(s, 5);
    s.Do([] { SetAllocationFailureCountdown(1); });
    DoubleClickLine(s, 5);
    s.Answer(IDOK);
    EXPECT_EQ(Run(s), 1);
    // Set back before the checks, since a failing ASSERT below leaves the test at once.
    SetAllocationFailureCountdown(0);
    ASSERT_EQ(ui.boxes().size(), 1U);
    EXPECT_EQ(ui.boxes()[0].text, "Memory Allocation Failed.");
    EXPECT_TRUE(ui.boxes()[0].nullCaption);
    EXPECT_EQ(ui.boxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
    // The first count was taken before the dialog existed, so equality means the records of the
    // filled list were freed on this path too.
    EXPECT_EQ(LocalBlocksInUse(), before);
}

// No line has been clicked, so LB_GETCURSEL gives LB_ERR and MibSelectionChanged reports it before
// it touches iSelection or a record.
TEST_F(MibViewTest, ASelectionNotificationWithoutASelectionIsAFailure) {
    UseMib(kLocationMib);
    wintest::UiRecord ui;
    wintest::Script s;
    s.Do([] {
        SendMessage(wintest::ActiveDialog(), WM_COMMAND, IDC_MIBLIST,
                    MAKELONG(List(), LBN_SELCHANGE));
    });
    s.Answer(IDOK);
    EXPECT_EQ(Run(s), 1);
    ASSERT_EQ(ui.boxes().size(), 1U);
    EXPECT_EQ(ui.boxes()[0].text, "Get Current Selection Failed.");
}

// WinMain is run in place of the bare dialog. WndProc opens the dialog inside WM_CREATE, so the
// step runs before CreateWindow returns and before ShowWindow. Once OK ends the dialog,
// PostQuitMessage(0) ends the message loop and WinMain returns 0.
TEST_F(MibViewTest, TheProgramRunsTheDialogWhileItsMainWindowIsCreated) {
    UseMib(kLocationMib);
    wintest::Script s;
    s.Check([] {
        HWND main = GetParent(wintest::ActiveDialog());
        char text[64];
        GetWindowText(main, text, sizeof text);
        EXPECT_STREQ(text, "A Windows Vantor MIB Access Application");
        GetClassName(main, text, sizeof text);
        EXPECT_STREQ(text, "Vantor DB Layer for Windows");
        EXPECT_FALSE(IsWindowVisible(main)) << "shown only after its creation";
    });
    s.Click(IDC_MIBOK);
    char commandLine[] = "";
    EXPECT_EQ(wintest::RunScript(
                  s, [&] { return WinMain(GetProgramInstance(), 0, commandLine, SW_SHOWNORMAL); }),
              0);
}

}  // namespace
