// The console's session in this process, on a real SQLite store in a fresh
// data folder: the default store is made and seeded once, the sample
// console's functions are there or say why not, a damaged store is told,
// and a store that cannot be opened is told in a message box while the
// console still opens.
#include <gtest/gtest.h>
#include <sqlite3.h>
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
#include "inventory/store/fieldtext.h"
#include "platform/bwcc/bwcc.h"
#include "platform/testing/harness.h"
#include "suite/console/console_commands.h"
#include "suite/console/console_session.h"
#include "suite/console/console_window.h"
#include "suite/console/entry_points.h"
#include "suite/console/report.h"
#include "suite/console/store_watch.h"
#include "suite/export/station_record.h"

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
        EndConsole();
        store_.Close();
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
    EXPECT_EQ(
        Text(GetDlgItem(main, IDC_CENSUS)).rfind("Products: " + std::to_string(products) + " ", 0),
        0u);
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

// Another program's changes reach the console on its store watch's tick:
// the counts and the list are read again when the store's change counter
// moved, and only then; a tick while a dialog holds the window waits.
TEST_F(ConsoleSession, AnotherProgramsChangesShowOnTheNextTick) {
    std::string connection = "sqlite:" + (dataHome_ / "shared.db").string();
    HWND main = Start({connection, false});
    ASSERT_NE(main, 0);
    ASSERT_TRUE(store_.isOpen()) << store_.error();
    EXPECT_FALSE(OnStoreWatchTick(main)) << "nothing changed";

    HANDLE other = 0;  // the other program's connection
    ASSERT_EQ(KVCONNECT(connection.c_str(), &other, nullptr, 0), KV_OK);
    {
        PROD_CURSOR products(other, 0);
        products.Rec() = {};
        SETFIELDTEXT(products.Rec().TITLE, "Quill 5.1");
        ASSERT_EQ(products.Call(KV_INSERT), KV_OK);
        STATION_CURSOR stations(other, STATION_KEY_ID);
        stations.Rec() = {};
        SETFIELDTEXT(stations.Rec().NAME, "LAB-09");
        ASSERT_EQ(stations.Call(KV_INSERT), KV_OK);
    }
    EnableWindow(main, FALSE);
    EXPECT_FALSE(OnStoreWatchTick(main)) << "a dialog holds the window";
    EnableWindow(main, TRUE);
    EXPECT_TRUE(OnStoreWatchTick(main));
    EXPECT_EQ(Text(GetDlgItem(main, IDC_CENSUS)).rfind("Products: 1 ", 0), 0u)
        << Text(GetDlgItem(main, IDC_CENSUS));
    EXPECT_EQ(store_.census().workstations, 1u);
    EXPECT_FALSE(OnStoreWatchTick(main)) << "nothing changed since";
    KVDISCONNECT(other);
}

// A store whose file is damaged under the console answers failures: the
// counts say the store failed, with its message, instead of passing for
// the whole; so does the report.
TEST_F(ConsoleSession, ADamagedStoreIsSaidSo) {
    StoreChoice choice = DefaultStoreChoice();
    ASSERT_TRUE(store_.Open(choice)) << store_.error();
    store_.Close();
    std::filesystem::path file = dataHome_ / "corvane" / "inventory.db";
    // The root pages of the workstation set and of the counts overwritten:
    // connecting reads neither; the status line reads the counts, and the
    // report the workstations.
    for (const char* table : {"inv_station", "inv_counts"}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                     "FROM sqlite_master WHERE name = ?1",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << table;
        long page = sqlite3_column_int(stmt, 0);
        long pageSize = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, (page - 1) * pageSize, SEEK_SET);
        std::vector<char> junk(static_cast<size_t>(pageSize), '\x5A');
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    wintest::Script script;
    script.Answer(IDOK);
    HWND main = wintest::RunScript(script, [&] { return Start({choice.connection, false}); });
    ASSERT_NE(main, 0);
    if (!store_.isOpen()) {
        GTEST_SKIP() << "the damage stopped the connection itself: " << store_.error();
    }
    EXPECT_NE(store_.census().status, 0);
    std::string census = Text(GetDlgItem(main, IDC_CENSUS));
    EXPECT_EQ(census.rfind("The store failed, so these counts are incomplete: ", 0), 0u) << census;
    EXPECT_NE(census.find("malformed"), std::string::npos) << census;

    for (ReportFormat format : {ReportFormat::Csv, ReportFormat::Html}) {
        std::FILE* out = std::tmpfile();
        ReportRequest request;
        request.format = format;
        ReportOutcome outcome = WriteReport(store_.comm(), request, out);
        std::string text;
        std::rewind(out);
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
            text += static_cast<char>(c);
        }
        std::fclose(out);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.failure.find("malformed"), std::string::npos) << outcome.failure;
        EXPECT_NE(text.find("The store failed, so this report is incomplete: "), std::string::npos)
            << text;
    }
    CloseWindows();
    EndConsole();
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

        // Every function that needs the store says so, and its button is off.
        std::string why;
        EXPECT_FALSE(CommandAvailable(IDM_PRODUCTS, why));
        EXPECT_EQ(why, "No inventory store is open");
        HWND toolbar = GetDlgItem(main, IDC_TOOLBAR);
        ASSERT_NE(toolbar, 0) << "TBCTL.DLL from " << ModuleDirectory();
        EXPECT_EQ(SendMessage(toolbar, TBC_ISENABLED, IDM_REPORT, 0), 0);
        EXPECT_EQ(SendMessage(toolbar, TBC_ISENABLED, IDM_MIBBROWSER, 0), TBSTATE_ENABLED);
        EXPECT_FALSE(RunCommand(main, IDM_REPORT));
        EXPECT_EQ(Text(GetDlgItem(main, IDC_MESSAGE)), "No inventory store is open");
        CloseWindows();
        EndConsole();
    }
}

}  // namespace
