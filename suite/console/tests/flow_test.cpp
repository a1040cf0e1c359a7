// The console as a user drives it, through scripted clicks and keys on a
// fresh SQLite store holding the sample catalogue: every toolbar button
// opens its dialog and the dialog returns to the console; a workstation's
// scan imported through the import dialog appears in the list and the
// status line; its software opens a product whose new rule recognises a
// file of another workstation, and the report counts it there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/dialogs/detail_ids.h"
#include "inventory/dialogs/maint_ids.h"
#include "inventory/dialogs/rule_ids.h"
#include "platform/bwcc/bwcc.h"
#include "platform/testing/harness.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_dialogs.rc.h"
#include "suite/console/console_session.h"
#include "suite/console/console_window.h"
#include "suite/console/entry_points.h"
#include "suite/console/holdings.h"
#include "suite/console/quick_help.h"
#include "suite/console/sample_import.h"
#include "suite/export/tests/kvd_bytes.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/sampledata/sampledata.h"

namespace {

class ConsoleFlow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        BWCCGetVersion();
        browser_ = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(browser_, HINSTANCE_ERROR);
    }
    static void TearDownTestSuite() { FreeLibrary(browser_); }

    void SetUp() override {
        char folder[] = "/tmp/corvane_flow_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        std::string connection = "sqlite:" + (folder_ / "inventory.db").string();
        // The catalogue only: the workstations come from the import.
        {
            HANDLE comm = 0;
            ASSERT_EQ(KVCONNECT(connection.c_str(), &comm, nullptr, 0), 0);
            ASSERT_EQ(SEEDSAMPLEINVENTORY(comm), 0);
            KVDISCONNECT(comm);
        }
        main_ = StartConsole(GetProgramInstance(), {connection, false}, store_,
                             FailureReport::MessageBox);
        ASSERT_NE(main_, 0);
        ASSERT_TRUE(store_.isOpen()) << store_.error();
    }
    void TearDown() override {
        wintest::DestroyAllWindows();
        MSG msg;
        while (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        EndConsole();
        store_.Close();
        std::filesystem::remove_all(folder_);
    }

    // Runs the console's loop until the script closes the main window.
    void Run(wintest::Script& script) {
        HWND main = main_;
        script.Do([main] { DestroyWindow(main); });
        wintest::RunScript(script, [main] { return RunConsoleLoop(main); });
    }

    // A toolbar button's centre in the toolbar's client area.
    POINT ButtonCentre(WORD command) const {
        HWND toolbar = GetDlgItem(main_, IDC_TOOLBAR);
        auto count = SendMessage(toolbar, TBC_BUTTONCOUNT, 0, 0);
        int x = 8;
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            SendMessage(toolbar, TBC_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
            if (b.bState & TBSTATE_HIDDEN) {
                continue;
            }
            if (b.bStyle & TBSTYLE_SEP) {
                x += b.iGlyph;
                continue;
            }
            if (b.idCmd == command) {
                return {static_cast<INT16>(x + 13), 15};
            }
            x += 25;
        }
        ADD_FAILURE() << "no button " << command;
        return {0, 0};
    }

    wintest::Script& Press(wintest::Script& script, WORD command) {
        POINT at = ButtonCentre(command);
        HWND toolbar = GetDlgItem(main_, IDC_TOOLBAR);
        return script.ClickWindow([toolbar] { return toolbar; }, at.x, at.y);
    }

    static std::string Caption(HWND hwnd) {
        char text[128] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    static std::string Message(HWND main) {
        char text[320] = "";
        GetDlgItemText(main, IDC_MESSAGE, text, sizeof text);
        return text;
    }

    static std::string FirstLine(HWND main) {
        HWND lines = GetDlgItem(GetDlgItem(main, IDC_WORKSTATIONS), VLB_IDLIST);
        char line[256] = "";
        if (SendMessage(lines, LB_GETCOUNT, 0, 0) > 0) {
            SendMessage(lines, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        }
        return line;
    }

    unsigned HoldersOf(const std::string& title) {
        unsigned n = 0;
        FindProductHolders(store_.comm(), title,
                           [&](const ProductHolders& p) { n += p.workstations.size(); });
        return n;
    }

    static inline HINSTANCE browser_ = 0;
    std::filesystem::path folder_;
    ConsoleStore store_;
    HWND main_ = 0;
};

// Each button's dialog, by its caption, and the step that closes it.
struct ButtonCase {
    WORD command;
    const char* caption;
    int closeButton;  // 0: Esc
};

TEST_F(ConsoleFlow, EveryToolbarButtonOpensItsDialogAndReturnsToTheConsole) {
    const ButtonCase cases[] = {
        {IDM_PRODUCTS, "Product Maintanance", IDC_MAINT_CLOSE},
        {IDM_VENDORS, "Vendor Maintanance", IDC_MAINT_CLOSE},
        {IDM_NEWPRODUCT, "Product Details", IDC_DETAIL_CLOSE},
        {IDM_NEWVENDOR, "Vendor Details", IDC_DETAIL_CLOSE},
        {IDM_NEWFILE, "File Details", IDC_DETAIL_CLOSE},
        {IDM_OPEN, "Open a Record", IDCANCEL},
        {IDM_FILES, "Files of the Inventory", IDCANCEL},
        {IDM_RULES, "Rules of a Product", IDCANCEL},
        {IDM_IMPORT, "Non-Networked Workstation Import", IDCANCEL},
        {IDM_REPORT, "Who Has What", IDCANCEL},
    };
    wintest::Script script;
    HWND main = main_;
    for (const ButtonCase& c : cases) {
        Press(script, c.command)
            .Check([c, main] {
                HWND active = GetActiveWindow();
                EXPECT_NE(active, main) << c.caption;
                EXPECT_EQ(Caption(active), c.caption);
            })
            .Click(c.closeButton)
            .Check([c, main] { EXPECT_EQ(GetActiveWindow(), main) << c.caption; });
    }
    Run(script);
}

// The glyphs' names in the order of the console's strip.
std::vector<std::string> GlyphNames() {
    std::vector<std::string> names;
    std::ifstream drawing(CONSOLE_GLYPHS_FILE);
    for (std::string line; std::getline(drawing, line);) {
        if (line.rfind("glyph ", 0) == 0) {
            names.push_back(line.substr(6));
        }
    }
    return names;
}

// Each button shows the glyph drawn for its function, every glyph is on
// one button, and no button is without one.
TEST_F(ConsoleFlow, EachToolbarButtonShowsTheGlyphOfItsFunction) {
    const std::map<WORD, std::string> expected = {
        {IDM_PRODUCTS, "product-list"},  {IDM_VENDORS, "vendor-list"},
        {IDM_NEWPRODUCT, "new-product"}, {IDM_NEWVENDOR, "new-vendor"},
        {IDM_NEWFILE, "new-file"},       {IDM_OPEN, "open-record"},
        {IDM_FILES, "file-list"},        {IDM_RULES, "rules"},
        {IDM_IMPORT, "import"},          {IDM_MIBBROWSER, "mib-browser"},
        {IDM_REPORT, "report"},          {IDM_HELP, "quick-help"},
    };
    std::vector<std::string> names = GlyphNames();
    ASSERT_EQ(names.size(), expected.size());
    HWND toolbar = GetDlgItem(main_, IDC_TOOLBAR);
    ASSERT_NE(toolbar, 0);
    std::map<WORD, std::string> shown;
    auto count = SendMessage(toolbar, TBC_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        ASSERT_TRUE(SendMessage(toolbar, TBC_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
        if ((b.bStyle & TBSTYLE_SEP) == 0) {
            ASSERT_GE(b.iGlyph, 0) << "button " << b.idCmd;
            ASSERT_LT(static_cast<size_t>(b.iGlyph), names.size()) << "button " << b.idCmd;
            EXPECT_TRUE(shown.emplace(b.idCmd, names[b.iGlyph]).second) << "button " << b.idCmd;
        }
    }
    EXPECT_EQ(shown, expected);
}

// The keyboard reaches the same functions from the main window.
TEST_F(ConsoleFlow, TheShortcutsOpenTheirFunctions) {
    struct KeyCase {
        int key;
        uint16_t modifiers;
        const char* caption;
        int closeButton;
    };
    const KeyCase cases[] = {
        {'P', wintest::kCtrl, "Product Maintanance", IDC_MAINT_CLOSE},
        {'D', wintest::kCtrl, "Vendor Maintanance", IDC_MAINT_CLOSE},
        {'D', wintest::kCtrl | wintest::kShift, "Vendor Details", IDC_DETAIL_CLOSE},
        {'F', wintest::kCtrl, "Files of the Inventory", IDCANCEL},
        {'T', wintest::kCtrl, "Who Has What", IDCANCEL},
    };
    HWND main = main_;
    wintest::Script script;
    script.Do([main] { SetFocus(GetDlgItem(main, IDC_WORKSTATIONS)); });
    for (const KeyCase& c : cases) {
        script.Key(c.key, c.modifiers)
            .Check([c] { EXPECT_EQ(Caption(GetActiveWindow()), c.caption); })
            .Click(c.closeButton)
            .Check([c, main] { EXPECT_EQ(GetActiveWindow(), main) << c.caption; });
    }
    Run(script);
}

// A title opens its record too, whatever its letter case; a text that
// several titles begin with offers them, each with its identifier.
TEST_F(ConsoleFlow, OpenARecordByItsTitle) {
    DWORD windows = 0;
    FindProductHolders(store_.comm(), "Quill for Windows 5.2",
                       [&](const ProductHolders& p) { windows = p.productId; });
    ASSERT_NE(windows, 0u);
    auto opened = [](const char* expected) {
        return [expected] {
            HWND page = GetActiveWindow();
            ASSERT_EQ(Caption(page), "Product Details");
            char title[64] = "";
            GetDlgItemText(page, IDC_PROD_TITLE, title, sizeof title);
            EXPECT_STREQ(title, expected);
        };
    };
    wintest::Script script;
    Press(script, IDM_OPEN)
        .Type("quill 5.1")
        .Key(VK_RETURN)
        .Check(opened("Quill 5.1"))
        .Click(IDC_DETAIL_CLOSE);
    Press(script, IDM_OPEN)
        .Type("QUILL")
        .Key(VK_RETURN)
        .Check([windows] {
            HWND chooser = GetActiveWindow();
            HWND list = GetDlgItem(chooser, IDC_MATCHES);
            ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
            char line[100] = "";
            SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            EXPECT_EQ(std::string(line), "Quill for Windows 5.2  #" + std::to_string(windows));
        })
        .Key(VK_DOWN)
        .Key(VK_RETURN)
        .Check(opened("Quill for Windows 5.2"))
        .Click(IDC_DETAIL_CLOSE);
    Run(script);
}

// "Open a Record" refuses what names no record and keeps the text
// selected for another try; a product's identifier opens its page.
TEST_F(ConsoleFlow, OpenARecordByItsIdentifier) {
    DWORD product = 0;
    FindProductHolders(store_.comm(), "Quill 5.1",
                       [&](const ProductHolders& p) { product = p.productId; });
    ASSERT_NE(product, 0u);
    wintest::UiRecord ui;
    wintest::Script script;
    Press(script, IDM_OPEN).Type("12x").Key(VK_RETURN).Answer(IDOK);
    script.Check([&] {
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].text, "No product is called \"12x\".");
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_RECORDID);
    });
    script.Type(std::to_string(product))
        .Key(VK_RETURN)
        .Check([] {
            HWND page = GetActiveWindow();
            EXPECT_EQ(Caption(page), "Product Details");
            char title[64] = "";
            GetDlgItemText(page, IDC_PROD_TITLE, title, sizeof title);
            EXPECT_STREQ(title, "Quill 5.1");
        })
        .Click(IDC_DETAIL_CLOSE);
    Run(script);
}

TEST_F(ConsoleFlow, AnImportedWorkstationsSoftwareAndARuleThatCountsIt) {
    const std::string scans = SampleScanDirectory();
    ASSERT_TRUE(std::filesystem::exists(scans + "/SALES-01.kvd")) << scans;
    EXPECT_EQ(HoldersOf("Quill 5.1"), 0u);
    HWND main = main_;
    wintest::Script script;
    // Two scans through the import's file dialog, one after the other.
    for (const char* station : {"SALES-01", "OFFICE-01"}) {
        Press(script, IDM_IMPORT)
            .Type(scans + "/" + station + ".kvd")
            .Key(VK_RETURN)
            .WaitUntil([main] { return IsWindowEnabled(main); }, "the import's end")
            .Check([main, station] {
                char text[160] = "";
                GetDlgItemText(main, IDC_MESSAGE, text, sizeof text);
                EXPECT_NE(std::string(text).find(station), std::string::npos) << text;
            });
    }
    script.Check([this] {
        EXPECT_EQ(store_.census().workstations, 2u);
        EXPECT_EQ(HoldersOf("Quill 5.1"), 1u) << "SALES-01 has QUILL.EXE";
    });
    // OFFICE-01 comes first in name order: the second line is SALES-01.
    HWND lines = GetDlgItem(GetDlgItem(main, IDC_WORKSTATIONS), VLB_IDLIST);
    auto lineHeight = static_cast<int>(SendMessage(lines, LB_GETITEMHEIGHT, 0, 0));
    script.ClickWindow([lines] { return lines; }, 20, lineHeight + lineHeight / 2)
        .Key(VK_RETURN)
        .Check([] { EXPECT_EQ(Caption(GetActiveWindow()), "Software of SALES-01"); })
        .Do([] {
            HWND list = GetDlgItem(GetActiveWindow(), IDC_SWPRODUCTS);
            auto at = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>("Quill 5.1"));
            ASSERT_GE(at, 0);
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        })
        .Click(IDC_OPENRECORD)
        .Check([] { EXPECT_EQ(Caption(GetActiveWindow()), "Product Details"); })
        .Click(IDC_PROD_FILES)
        // A rule for OFFICE-01's word processor, typed and added as new.
        .Click(IDC_RULE_NAME)
        .Type("QUILLWIN.EXE")
        .Click(IDC_RULE_NEW)
        .Click(IDC_RULE_CLOSE)
        .Click(IDC_DETAIL_CLOSE)
        .Key(VK_ESCAPE)
        .Check([this, main] {
            EXPECT_EQ(GetActiveWindow(), main);
            EXPECT_EQ(HoldersOf("Quill 5.1"), 2u) << "the rule recognises QUILLWIN.EXE";
        });
    Run(script);
}

// Cancel during a long import: the status line says how far it came, and
// the list marks the workstation's scan as incomplete.
TEST_F(ConsoleFlow, ACancelledImportSaysHowFarItCameAndTheListMarksTheScan) {
    importtest::KvdBytes kvd = importtest::KvdBytes().Header({9, 8, 7, 6, 5, 4, 3, 2}, "WS-BIG");
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i) {
        kvd.File("C:\\DATA", ("F" + std::to_string(i)).c_str(), "DAT", static_cast<DWORD>(i));
    }
    std::string path = (folder_ / "big.kvd").string();
    kvd.Done(kFiles).WriteTo(path);
    HWND main = main_;
    wintest::Script script;
    Press(script, IDM_IMPORT)
        .Type(path)
        .Key(VK_RETURN)
        .WaitUntil(
            [this] {
                WKST_CURSOR instances(store_.comm(), 0);
                return instances.Call(KV_GETFIRST) == KV_OK;
            },
            "the first blocks stored")
        .Click(IDCANCEL)
        .WaitUntil([main] { return Message(main).find("interrupted") != std::string::npos; },
                   "the import's end")
        .Check([main] {
            std::string said = Message(main);
            EXPECT_EQ(said.rfind("import of big.kvd interrupted after ", 0), 0U) << said;
            EXPECT_NE(said.find(" of 5000 files; import it again to complete it"),
                      std::string::npos)
                << said;
        })
        .WaitUntil([main] { return FirstLine(main).find("WS-BIG") != std::string::npos; },
                   "the workstation in the list")
        .Check([main] {
            EXPECT_NE(FirstLine(main).find("incomplete scan "), std::string::npos)
                << FirstLine(main);
        });
    Run(script);
}

}  // namespace

namespace {

// F1 shows the help of the window that has the focus at the pointer, in the
// main window, in a dialog of the console and in one of INVMAINT.DLL; Esc
// hides it without closing the dialog, and so does a click elsewhere.
TEST_F(ConsoleFlow, F1ShowsTheHelpOfTheWindowWithTheFocus) {
    std::string why;
    if (!QuickHelpAvailable(why)) {
        GTEST_SKIP() << why;
    }
    HWND main = main_;
    auto title = [] { return Caption(QuickHelpWindow()); };
    wintest::Script script;
    script.Do([main] { SetFocus(GetDlgItem(main, IDC_WORKSTATIONS)); })
        .Key(VK_F1)
        .Check([&] {
            ASSERT_NE(QuickHelpWindow(), 0);
            EXPECT_TRUE(IsWindowVisible(QuickHelpWindow()));
            EXPECT_EQ(title(), "Welcome to Corvane");
            EXPECT_EQ(GetActiveWindow(), main) << "the popup takes no activation";
        })
        .Key(VK_ESCAPE)
        .Check([] { EXPECT_FALSE(IsWindowVisible(QuickHelpWindow())); });
    Press(script, IDM_REPORT)
        .Key(VK_F1)
        .Check([&] {
            EXPECT_TRUE(IsWindowVisible(QuickHelpWindow()));
            EXPECT_EQ(title(), "Print Query Details");
        })
        .Key(VK_ESCAPE)
        .Check([] {
            EXPECT_FALSE(IsWindowVisible(QuickHelpWindow()));
            EXPECT_EQ(Caption(GetActiveWindow()), "Who Has What") << "the dialog stays";
        })
        .Key(VK_ESCAPE)
        .Check([main] { EXPECT_EQ(GetActiveWindow(), main); });
    // In a dialog of INVMAINT.DLL, and hidden by a click elsewhere.
    Press(script, IDM_PRODUCTS)
        .Key(VK_F1)
        .Check([&] {
            EXPECT_TRUE(IsWindowVisible(QuickHelpWindow()));
            EXPECT_EQ(title(), "New Product");
        })
        .Click(IDC_MAINT_LIST)
        .Check([] { EXPECT_FALSE(IsWindowVisible(QuickHelpWindow())); })
        .Click(IDC_MAINT_CLOSE);
    Run(script);
}

}  // namespace

namespace {

// F1 near the right or bottom edge keeps the popup whole on the screen,
// moved left and up only as far as it takes; elsewhere it stands at the
// pointer. The popup is made by the first F1 and moved by the later ones.
TEST_F(ConsoleFlow, F1NearTheScreensEdgeKeepsTheHelpWholeOnTheScreen) {
    std::string why;
    if (!QuickHelpAvailable(why)) {
        GTEST_SKIP() << why;
    }
    HWND main = main_;
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    struct Case {
        const char* name;
        POINT pointer;
        bool atPointer;  // else pressed against the right and bottom edges
    };
    const Case cases[] = {
        {"bottom right corner",
         {static_cast<INT16>(screen.right - 10), static_cast<INT16>(screen.bottom - 10)},
         false},
        {"middle", {100, 80}, true},
        {"right edge", {static_cast<INT16>(screen.right - 1), 40}, false},
    };
    wintest::Script script;
    script.Do([main] { SetFocus(GetDlgItem(main, IDC_WORKSTATIONS)); });
    for (const Case& c : cases) {
        script.Do([c] { SetCursorPos(c.pointer.x, c.pointer.y); })
            .Key(VK_F1)
            .Check([c, screen] {
                SCOPED_TRACE(c.name);
                RECT shown{};
                ASSERT_NE(QuickHelpWindow(), 0);
                GetWindowRect(QuickHelpWindow(), &shown);
                EXPECT_GE(shown.left, screen.left);
                EXPECT_GE(shown.top, screen.top);
                EXPECT_LE(shown.right, screen.right);
                EXPECT_LE(shown.bottom, screen.bottom);
                if (c.atPointer) {
                    EXPECT_EQ(shown.left, c.pointer.x);
                    EXPECT_EQ(shown.top, c.pointer.y);
                } else {
                    EXPECT_EQ(shown.right, screen.right);
                    EXPECT_EQ(shown.top, std::min<int>(c.pointer.y,
                                                       screen.bottom - (shown.bottom - shown.top)));
                }
            })
            .Key(VK_ESCAPE);
    }
    Run(script);
}

}  // namespace
