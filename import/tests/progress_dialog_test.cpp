// The progress dialog and the import behind the console's window, driven
// through scripted input: the bar's pixels, Cancel by button and by Esc,
// the message boxes and their owners, the selection as the chooser gives it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "import/cancel_dialog.h"
#include "import/import.h"
#include "import/window_import.h"
#include "platform/testing/harness.h"
#include "suite/export/tests/export_fixture.h"
#include "suite/mgmtlink/mgmtlink.h"

namespace importtest {
namespace {

// Blue and white are the bar's two colours. Red is for marks and starting values, so a pixel that
// is no longer red has been painted or read anew.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Leaves every message to the default, so erasing fills the window with the class's white brush.
// The Cancel test relies on that white when it looks at the spot the dialog has left.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each test a visible owner window and a drive C that stands for folder_. Tests either open
// the dialog alone with OpenDialog or let the import create it while a script plays the user.
class ProgressDialogTest : public ImportStoreTest {
  protected:
    void SetUp() override {
        ImportStoreTest::SetUp();
        // ImportFiles loads "CancelDlg" from this instance, so it must be set before any import.
        // Here the test program itself holds the resource.
        HIMPORTINSTANCE = GetProgramInstance();
        WNDCLASS wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "ImportTestOwner";
        RegisterClass(&wc);
        owner_ = CreateWindow("ImportTestOwner", "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              600, 400, 0, 0, GetProgramInstance(), nullptr);
        // A fatal failure here keeps the test body from running without an owner; TearDown still
        // runs.
        ASSERT_NE(owner_, 0);
        setenv("CORVANE_DRIVE_C", folder_.c_str(), 1);
    }
    void TearDown() override {
        // Windows go first, while the drive setting and the base fixture's state are still there:
        // the reverse of SetUp.
        wintest::DestroyAllWindows();
        unsetenv("CORVANE_DRIVE_C");
        ImportStoreTest::TearDown();
    }

    // Creates the dialog just as ImportFiles does, the owner in the low word of lParam, but with
    // no import behind it. Pumping the messages finishes the first paint, so that later pixel and
    // queue checks see only what the test itself causes.
    HWND OpenDialog() {
        HWND dialog = CreateDialogParam(GetProgramInstance(), "CancelDlg", owner_, CancelDlgProc,
                                        MAKELONG(owner_, 0));
        wintest::PumpMessages();
        return dialog;
    }
    // Maps the bar control's client area into the dialog's client coordinates by way of the
    // screen, one corner at a time because the conversions take points. Right and bottom stay
    // exclusive.
    static RECT Bar(HWND dialog) {
        HWND frame = GetDlgItem(dialog, IDC_PERCENTBAR);
        RECT r;
        GetClientRect(frame, &r);
        POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
        ClientToScreen(frame, &tl);
        ClientToScreen(frame, &br);
        ScreenToClient(dialog, &tl);
        ScreenToClient(dialog, &br);
        return {tl.x, tl.y, br.x, br.y};
    }
    // A data file of many blocks, so that a Cancel comes while it is read.
    static KvdBytes LongFile(const Key& key, const char* name, int files) {
        KvdBytes kvd = KvdBytes().Header(key, name);
        for (int i = 0; i < files; ++i) {
            kvd.File("C:\\DATA", ("F" + std::to_string(i)).c_str(), "DAT", static_cast<DWORD>(i));
        }
        return kvd.Done(static_cast<DWORD>(files));
    }

    HWND owner_ = 0;
};

TEST_P(ProgressDialogTest, OpensWithItsOwnerDisabledCloseGreyedAndCancelFocused) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, 0);
    char caption[64];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Non-Networked Workstation Import");
    // A modeless dialog does not disable its owner by itself, so this must be the work of the
    // dialog procedure.
    EXPECT_FALSE(IsWindowEnabled(owner_));
    // FALSE asks for the menu as it stands; TRUE would reset it to the default one.
    EXPECT_EQ(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED,
              MF_GRAYED);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
}

TEST_P(ProgressDialogTest, TheBarIsBlueUpToItsPercentageWithTheTextSplitInColour) {
    HWND dialog = OpenDialog();
    RECT bar = Bar(dialog);
    // The frame's black line lies on the bar's edge; the bar shows inside it.
    RECT inside = {static_cast<INT16>(bar.left + 1), static_cast<INT16>(bar.top + 1),
                   static_cast<INT16>(bar.right - 1), static_cast<INT16>(bar.bottom - 1)};
    auto middle = static_cast<INT16>(bar.left + (bar.right - bar.left) / 2);
    RECT leftHalf = {inside.left, inside.top, middle, inside.bottom};
    RECT rightHalf = {middle, inside.top, inside.right, inside.bottom};
    struct Case {
        int percent;
        COLORREF leftEdge, rightEdge;
    } cases[] = {{0, kWhite, kWhite}, {50, kBlue, kWhite}, {100, kBlue, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // The message alone shows the bar and the frame around it: no paint
        // is left in the queue for the import's loop to find between blocks.
        SendMessage(dialog, WM_USER, static_cast<WPARAM>(c.percent), 0);
        MSG waiting;
        // PeekMessage reports a WM_PAINT as long as any window has an area to repaint, so an empty
        // queue proves that the painting was finished within SendMessage.
        EXPECT_FALSE(PeekMessage(&waiting, 0, 0, 0, PM_NOREMOVE)) << waiting.message;
        EXPECT_EQ(wintest::WindowPixel(dialog, inside.left, inside.top), c.leftEdge);
        EXPECT_EQ(wintest::WindowPixel(dialog, inside.right - 1, inside.bottom - 1), c.rightEdge);
        EXPECT_EQ(wintest::WindowPixel(dialog, bar.left, bar.top), RGB(0, 0, 0));
        // Only the two colours inside: the text is drawn in the other colour
        // of each part, and there is text.
        int area = (inside.right - inside.left) * (inside.bottom - inside.top);
        int blue = wintest::CountColor(dialog, inside, kBlue);
        int white = wintest::CountColor(dialog, inside, kWhite);
        // Adding up to the whole area rules out any third colour. At 0 percent the only blue is
        // the text and at 100 the only white is, so a minimum above zero proves the text is there;
        // 50 needs the closer checks below.
        EXPECT_EQ(blue + white, area);
        EXPECT_GT(std::min(blue, white), 0);
        if (c.percent == 50) {
            // "50%" straddles the middle: white glyph pixels on the blue
            // half, blue ones on the white half.
            EXPECT_GT(wintest::CountColor(dialog, leftHalf, kWhite), 0);
            EXPECT_GT(wintest::CountColor(dialog, rightHalf, kBlue), 0);
            RECT filled = wintest::ExtentOfColor(dialog, inside, kBlue);
            EXPECT_EQ(filled.left, inside.left);
        }
    }
}

TEST_P(ProgressDialogTest, ARepeatedPercentageRepaintsOnlyTheBar) {
    HWND dialog = OpenDialog();
    SendMessage(dialog, WM_USER, 30, 0);
    wintest::PumpMessages();
    RECT bar = Bar(dialog);
    // Marks inside and outside the bar, drawn behind the dialog's back.
    HDC dc = GetDC(dialog);
    // At 30 percent the right end is unfilled, so a repaint must turn this mark white. The second
    // mark lies below the bar and survives only if the rest of the dialog is left alone.
    SetPixel(dc, bar.right - 3, bar.top + 2, kRed);
    SetPixel(dc, bar.left, bar.bottom + 3, kRed);
    ReleaseDC(dialog, dc);
    SendMessage(dialog, WM_USER, 30, 0);
    wintest::PumpMessages();
    EXPECT_EQ(wintest::WindowPixel(dialog, bar.right - 3, bar.top + 2), kWhite);
    EXPECT_EQ(wintest::WindowPixel(dialog, bar.left, bar.bottom + 3), kRed);
}

// Cancels while the first of two files is being read, once by each route. The listener runs inside
// ImportFiles, when the first file is announced, so what it records shows the state at that moment
// and not after the return.
TEST_P(ProgressDialogTest, CancelByButtonOrEscEnablesTheOwnerAtOnceAndStopsAfterTheFile) {
    Write("a.kvd", LongFile({1, 0, 0, 0, 0, 0, 0, 0}, "WSA", 300));
    Write("b.kvd", LongFile({2, 0, 0, 0, 0, 0, 0, 0}, "WSB", 3));
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Cancel button");
        calls.clear();
        updates.clear();
        EXPORT exporter;
        // ImportFiles expects an open connection; only ImportSelection opens and closes one
        // itself.
        exporter.INIT_CONNECT(owner_, 1);
        // The listener has no captures and reaches only statics. They outlive a round, so the
        // results are set back before each one.
        static RECT dialogRect;
        static COLORREF uncovered;
        wintest::Script script;
        // The script is written before the dialog exists, so it has to wait for the window before
        // it can measure or press anything.
        script.WaitUntil([] { return wintest::FindTopWindow("Non-Networked Workstation Import"); },
                         "the progress dialog");
        script.Check([] {
            GetWindowRect(wintest::FindTopWindow("Non-Networked Workstation Import"), &dialogRect);
        });
        if (byEsc) {
            script.Key(VK_ESCAPE);
        } else {
            script.Click(IDCANCEL);
        }
        // The first file's end-of-file calls still come after the Cancel:
        // by then the owner is enabled again and the dialog gone.
        // ... and the screen shows the owner where the dialog was.
        static bool ownerEnabled, dialogGone;
        static HWND watched;
        ownerEnabled = dialogGone = false;
        watched = owner_;
        // Starts as a colour the owner does not have, so white at the end can only come from the
        // listener's reading.
        uncovered = kRed;
        MGMTSETLISTENER(
            [](const MGMTUPDATE* u, void*) {
                updates.push_back(u->WKST_ID);
                ownerEnabled = IsWindowEnabled(watched) != 0;
                dialogGone = wintest::FindTopWindow("Non-Networked Workstation Import") == 0;
                // A point in the middle of the dialog's width, 4 pixels below its top: for a
                // dialog from 100 to 300 across with its top at 50, the pixel at 200, 54.
                uncovered = wintest::ScreenPixel((dialogRect.left + dialogRect.right) / 2,
                                                 dialogRect.top + 4);
            },
            nullptr);
        // Built anew each round, since ImportFiles takes the list as writable text.
        char list[] = "a.kvd b.kvd";
        wintest::RunScript(script, [&] { return ImportFiles(owner_, exporter, "c:", list); });
        exporter.CLOSE_CONNECT();
        // The first file was closed and announced; the second never opened.
        EXPECT_EQ(updates.size(), 1U);
        EXPECT_TRUE(ownerEnabled);
        EXPECT_TRUE(dialogGone);
        EXPECT_EQ(uncovered, kWhite);
        EXPECT_EQ(bImportCancelled, 1);
        // The store is not emptied between the rounds, so the second may find the station the
        // first created. Either answer counts, and a total of one means that b.kvd was never
        // looked up.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "IS_WKST_EXIST -> none") +
                      std::count(calls.begin(), calls.end(), "IS_WKST_EXIST -> 1"),
                  1);
        // The file holds 300 entries; fewer calls than that show that reading broke off partway.
        EXPECT_LT(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& c) { return c.rfind("IMPORT", 0) == 0; }),
                  300);
    }
}

// The import's own loop takes the WM_QUIT, closes the dialog through its Cancel command and marks
// the import cancelled. ImportFiles posts the quit again with the same code just before it
// returns.
TEST_P(ProgressDialogTest, AQuitDuringTheImportStopsItAndIsLeftForTheProgramsLoop) {
    Write("a.kvd", LongFile({1, 0, 0, 0, 0, 0, 0, 0}, "WSA", 300));
    Write("b.kvd", LongFile({2, 0, 0, 0, 0, 0, 0, 0}, "WSB", 3));
    EXPORT exporter;
    exporter.INIT_CONNECT(owner_, 1);
    wintest::Script script;
    script.Do([] { PostQuitMessage(3); });
    char list[] = "a.kvd b.kvd";
    wintest::RunScript(script, [&] { return ImportFiles(owner_, exporter, "c:", list); });
    exporter.CLOSE_CONNECT();
    EXPECT_EQ(updates.size(), 1U);  // the second file was never opened
    // The dialog went with the quit, and the owner is the user's again.
    EXPECT_EQ(wintest::FindTopWindow("Non-Networked Workstation Import"), 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    MSG msg;
    // Removing the message also keeps it from ending a later test's loop. The assertion is fatal
    // because msg holds nothing to compare if no quit was waiting.
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3);
}

// Of three files the first is missing, the second invalid and the third good. The one station at
// the end shows that neither failure stops the list.
TEST_P(ProgressDialogTest, BoxesNameTheirStepAndTheInvalidFileBoxBelongsToTheDialog) {
    Write("bad.kvd", KvdBytes().Raw("not a data file"));
    Write("good.kvd", LongFile({3, 0, 0, 0, 0, 0, 0, 0}, "WSG", 2));
    EXPORT exporter;
    exporter.INIT_CONNECT(owner_, 1);
    wintest::UiRecord ui;
    HWND dialog = 0;
    wintest::Script script;
    script.Answer(IDOK);  // Cannot Open File.
    // Taken between the two answers, while the dialog is up. Afterwards the handle is only
    // compared as a value, the window being gone.
    script.Check([&] { dialog = wintest::FindTopWindow("Non-Networked Workstation Import"); });
    script.Answer(IDOK);  // the invalid file
    char list[] = "missing.kvd bad.kvd good.kvd";
    wintest::RunScript(script, [&] { return ImportFiles(owner_, exporter, "c:", list); });
    exporter.CLOSE_CONNECT();
    ASSERT_EQ(ui.boxes().size(), 2U);
    EXPECT_EQ(ui.boxes()[0].owner, owner_);
    EXPECT_EQ(ui.boxes()[0].caption, "Open File");
    EXPECT_EQ(ui.boxes()[0].text, "Cannot Open File.");
    EXPECT_EQ(ui.boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(ui.boxes()[1].owner, dialog);
    EXPECT_EQ(ui.boxes()[1].caption, "Import");
    EXPECT_EQ(ui.boxes()[1].text, "Not a valid import file or import file is corrupt\n");
    // The normal end closed the dialog and gave the owner back.
    EXPECT_EQ(wintest::FindTopWindow("Non-Networked Workstation Import"), 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(Stations().size(), 1U);
}

TEST_P(ProgressDialogTest, TheSelectionIsLowerCasedAndSplitIntoDirectoryAndNames) {
    std::filesystem::create_directories(folder_ / "data");
    Write("data/one.kvd", LongFile({4, 0, 0, 0, 0, 0, 0, 0}, "ONE", 1));
    Write("data/two.kvd", LongFile({5, 0, 0, 0, 0, 0, 0, 0}, "TWO", 1));
    // A selection without a space is cut at its last backslash, giving "c:\data" and "one.kvd".
    // With a space it is cut at the first one, giving "c:\data" and "two.kvd one.kvd", and the
    // files are imported in that order.
    struct Case {
        const char* selection;
        std::vector<std::string> created, shown;
    } cases[] = {{"C:\\DATA\\ONE.KVD", {"ONE"}, {"one.kvd"}},
                 {"C:\\DATA TWO.KVD ONE.KVD", {"TWO", "ONE"}, {"two.kvd", "one.kvd"}}};
    // The file name the dialog shows when each file is announced.
    static std::vector<std::string> shown;
    MGMTSETLISTENER(
        [](const MGMTUPDATE*, void*) {
            char text[64] = "";
            // Read while the import is still running, since the dialog is closed before
            // ImportFiles returns.
            GetDlgItemText(wintest::FindTopWindow("Non-Networked Workstation Import"), IDC_FILENAME,
                           text, sizeof text);
            shown.emplace_back(text);
        },
        nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        calls.clear();
        shown.clear();
        EXPORT exporter;
        // ImportSelection lower-cases the text in place and writes a terminator at the cut, so it
        // needs a writable copy.
        char selection[SELECTION_BUFFER];
        std::snprintf(selection, sizeof selection, "%s", c.selection);
        wintest::Script script;
        wintest::RunScript(script, [&] { ImportSelection(owner_, exporter, selection); });
        std::vector<std::string> created;
        for (const std::string& call : calls) {
            if (call.rfind("ID_FROM_NAME", 0) == 0) {
                // "ID_FROM_NAME" and the character after it take 13 places. In "ID_FROM_NAME ONE
                // -> 1" the arrow's space is at 16, which leaves 3 characters: "ONE".
                created.push_back(call.substr(13, call.find(" ->") - 13));
            }
        }
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(shown, c.shown);
        // The connection must enclose all other calls; ImportSelection opens and closes it, so the
        // test does neither.
        EXPECT_EQ(calls.front(), "INIT_CONNECT -> 0");
        EXPECT_EQ(calls.back(), "CLOSE_CONNECT -> 0");
    }
}

TEST_P(ProgressDialogTest, TheModuleImportsWhatIsChosenAndNothingWhenTheChooserIsCancelled) {
    HINSTANCE module = LoadLibrary("IMPORT.DLL");
    // LoadLibrary reports failure as a value below HINSTANCE_ERROR, not only as zero.
    ASSERT_GE(module, HINSTANCE_ERROR);
    auto run = reinterpret_cast<IMPORTPROC>(GetProcAddress(module, "IMPORT"));
    ASSERT_NE(run, nullptr);
    Write("ws.kvd", LongFile({6, 0, 0, 0, 0, 0, 0, 0}, "CHOSEN", 2));
    std::filesystem::path before = std::filesystem::current_path();
    // The chooser is given no starting directory, so the bare name typed below is found through
    // the current one. It belongs to the whole process and is put back further down; a fatal
    // assertion in between would skip that.
    std::filesystem::current_path(folder_);
    wintest::Script cancel;
    cancel.Click(IDCANCEL);
    wintest::RunScript(cancel, [&] { run(owner_); });
    // Not even a connection is opened when nothing was chosen.
    EXPECT_TRUE(calls.empty());
    wintest::Script choose;
    // The chooser has the same title as the progress dialog, so the check asks for the active
    // dialog, which at this point is the chooser.
    choose.Check([] {
        char title[64];
        GetWindowText(wintest::ActiveDialog(), title, sizeof title);
        EXPECT_STREQ(title, "Non-Networked Workstation Import");
    });
    choose.Type("ws.kvd").Key(VK_RETURN);
    wintest::RunScript(choose, [&] { run(owner_); });
    std::filesystem::current_path(before);
    FreeLibrary(module);
    EXPECT_EQ(Stations(), (std::vector<Station>{{1, "CHOSEN"}}));
    EXPECT_EQ(updates, std::vector<DWORD>{1});
}

// One engine is listed, so each test runs once; EngineName supplies the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ProgressDialogTest, testing::Values(opstest::Engine::SQLITE),
                         EngineName);

}  // namespace
}  // namespace importtest
