// The console's session in this process, on a real SQLite store in a fresh
// data folder: the default store is made and seeded once, the sample
// dialog's product list browses it in title order, and a store that cannot
// be opened is told in a message box while the console still opens.
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/store/cursor.h"
#include "platform/bwcc/bwcc.h"
#include "platform/testing/harness.h"
#include "suite/console/console_session.h"
#include "suite/console/console_window.h"
#include "suite/console/sample_dialog.h"

namespace {

class ConsoleSession : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        BWCCGetVersion();
        browser_ = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(browser_, HINSTANCE_ERROR) << "VBROWSE.DLL from " << ModuleDirectory();
    }
    static void TearDownTestSuite() { FreeLibrary(browser_); }

    void SetUp() override {
        char folder[] = "/tmp/corvane_console_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dataHome_ = folder;
        setenv("XDG_DATA_HOME", folder, 1);
    }
    void TearDown() override {
        CloseWindows();
        store_.Close();
        SetSessionStore(nullptr);
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(dataHome_);
    }

    // Closing the main window ends the session's message loop: its quit
    // message is taken off so that the next loop of the test runs.
    static void CloseWindows() {
        wintest::DestroyAllWindows();
        MSG msg;
        while (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    HWND Start(const StoreChoice& choice) {
        return StartConsole(GetProgramInstance(), choice, store_, FailureReport::MessageBox);
    }

    static std::string Text(HWND hwnd) {
        char text[300] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    static inline HINSTANCE browser_ = 0;
    std::filesystem::path dataHome_;
    ConsoleStore store_;
};

// Every product title of the store, sorted as the title key orders them
// (without regard to case, ties by the exact bytes), read in ID order.
std::vector<std::pair<std::string, DWORD>> TitlesByTitle(HANDLE comm) {
    std::vector<std::pair<std::string, DWORD>> titles;
    PROD_CURSOR cursor(comm, 0);
    for (WORD st = cursor.Call(KV_GETFIRST); st == KV_OK; st = cursor.Call(KV_GETNEXT)) {
        const PROD_RECORD& rec = cursor.Rec();
        DWORD id = rec.ID;
        titles.emplace_back(std::string(rec.TITLE, strnlen(rec.TITLE, sizeof rec.TITLE)), id);
    }
    std::sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) {
        int c = strcasecmp(a.first.c_str(), b.first.c_str());
        return c != 0 ? c < 0 : a.first < b.first;
    });
    return titles;
}

struct ProductLines {
    HWND list;
    std::string Line(int i) const {
        char text[128] = "";
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
    DWORD Data(int i) const { return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, i, 0)); }
    int Count() const { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); }
};

TEST_F(ConsoleSession, TheDefaultStoreIsCreatedAndSeededOnce) {
    StoreChoice first = DefaultStoreChoice();
    std::filesystem::path file = dataHome_ / "corvane" / "inventory.db";
    EXPECT_EQ(first.connection, "sqlite:" + file.string());
    EXPECT_TRUE(first.seed) << "a store file that does not exist yet is seeded";
    HWND main = Start(first);
    ASSERT_NE(main, 0);
    ASSERT_TRUE(store_.isOpen()) << store_.error();
    EXPECT_TRUE(std::filesystem::exists(file));
    unsigned products = store_.products();
    EXPECT_GT(store_.seeded().PRODUCTS, 0u);
    EXPECT_EQ(products, store_.seeded().PRODUCTS);
    EXPECT_EQ(Text(GetDlgItem(main, IDC_STOREPLACE)), "Store: " + file.string());
    EXPECT_EQ(Text(GetDlgItem(main, IDC_PRODUCTCOUNT)), "Products: " + std::to_string(products));
    CloseWindows();
    store_.Close();

    StoreChoice second = DefaultStoreChoice();
    EXPECT_FALSE(second.seed);
    ASSERT_TRUE(store_.Open(second)) << store_.error();
    EXPECT_EQ(store_.seeded().PRODUCTS, 0u);
    EXPECT_EQ(store_.products(), products) << "nothing is added twice";
    // Asked to seed a store that already holds products, nothing changes.
    ASSERT_TRUE(store_.Open({second.connection, true})) << store_.error();
    EXPECT_EQ(store_.products(), products);
}

// The list pages in title order: the first title on top, a line down and
// back up re-position the cursor on a shown product, and typing finds.
TEST_F(ConsoleSession, TheSampleDialogListsTheProductsByTitle) {
    HWND main = Start(DefaultStoreChoice());
    ASSERT_TRUE(store_.isOpen()) << store_.error();
    auto titles = TitlesByTitle(store_.comm());
    ASSERT_GT(titles.size(), 12u);

    HWND dialog = CreateDialog(GetProgramInstance(), "SAMPLE", main, SampleDlgProc);
    ASSERT_NE(dialog, 0);
    HWND browser = GetDlgItem(dialog, IDC_PRODUCTS);
    ProductLines lines{GetDlgItem(browser, VLB_IDLIST)};
    ASSERT_GT(lines.Count(), 2);
    EXPECT_EQ(lines.Line(0), titles[0].first);
    EXPECT_EQ(lines.Data(0), titles[0].second) << "a line's data is its product's ID";
    int shown = lines.Count();
    EXPECT_EQ(lines.Line(shown - 1), titles[shown - 1].first);

    SendMessage(browser, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(lines.Line(0), titles[1].first);
    EXPECT_EQ(lines.Line(shown - 1), titles[shown].first);
    SendMessage(browser, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(lines.Line(0), titles[0].first);

    // Typing a lower-case beginning finds the first title at or after it.
    const std::string typed = "n";
    auto at = std::find_if(titles.begin(), titles.end(),
                           [&](const auto& t) { return strcasecmp(t.first.c_str(), "n") >= 0; });
    ASSERT_NE(at, titles.end());
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(browser, VLB_IDEDIT));
    wintest::Script script;
    script.Type(typed);
    {
        wintest::ScriptRunner runner(std::move(script));
        while (!runner.finished() && !runner.failed()) {
            wintest::PumpMessages();
        }
        wintest::PumpMessages();
    }
    EXPECT_EQ(lines.Line(0), at->first);
}

// The text of a store that cannot be opened, and what its message must not show.
struct Unopenable {
    const char* connection;
    const char* secret;  // part of the connection text that is never shown
};

TEST_F(ConsoleSession, AStoreThatCannotBeOpenedIsToldAndTheConsoleOpensWithoutIt) {
    const Unopenable cases[] = {
        {"sqlite:/nonexistent-folder/inventory.db", "sqlite:"},
        {"postgresql://corvane:s3cret-word@127.0.0.1:1/inventory?connect_timeout=2", "s3cret"},
    };
    for (const Unopenable& c : cases) {
        SCOPED_TRACE(c.connection);
        wintest::UiRecord ui;
        wintest::Script script;
        script.Answer(IDOK);
        HWND main = wintest::RunScript(script, [&] { return Start({c.connection, true}); });
        ASSERT_NE(main, 0);
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_FALSE(store_.isOpen());
        ASSERT_EQ(ui.boxes().size(), 1u);
        const auto& box = ui.boxes()[0];
        EXPECT_EQ(box.caption, "Corvane Console");
        EXPECT_EQ(box.owner, main);
        EXPECT_EQ(box.text.rfind("Cannot open the inventory store", 0), 0u) << box.text;
        EXPECT_GT(box.text.size(), std::strlen("Cannot open the inventory store:\n\n"))
            << "the store's own error follows";
        EXPECT_EQ(box.text.find(c.secret), std::string::npos) << box.text;
        EXPECT_EQ(Text(GetDlgItem(main, IDC_STOREPLACE)), "No inventory store is open");

        // The sample dialog still opens; its product list is empty.
        HWND dialog = CreateDialog(GetProgramInstance(), "SAMPLE", main, SampleDlgProc);
        ASSERT_NE(dialog, 0);
        ProductLines lines{GetDlgItem(GetDlgItem(dialog, IDC_PRODUCTS), VLB_IDLIST)};
        EXPECT_EQ(lines.Count(), 0);
        CloseWindows();
    }
}

}  // namespace
