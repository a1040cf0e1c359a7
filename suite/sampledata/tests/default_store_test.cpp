// Where the console's store lives when none is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/sampledata/sampledata.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts it back afterwards.
class EnvSetting {
  public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copies the text, since the setenv or unsetenv below may invalidate the pointer
            // getenv returned.
            saved_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // The optional keeps a variable that was set but empty apart from one that was not set, so
    // each is put back as it was.
    ~EnvSetting() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SampleDefaultStore, FollowsXdgDataHomeOrFallsBackToHome) {
    fs::path root = fs::temp_directory_path() / ("sample_home_" + std::to_string(getpid()));
    fs::path home = root / "home";
    fs::path xdg = root / "xdg";
    // Covers an absolute value, then the three that must fall back to HOME: unset, empty and
    // relative.
    struct Case {
        const char* xdgValue;  // null: unset
        fs::path expected;
    } cases[] = {
        {xdg.c_str(), xdg / "corvane" / "inventory.db"},
        {nullptr, home / ".local/share/corvane/inventory.db"},
        {"", home / ".local/share/corvane/inventory.db"},
        {"relative/data", home / ".local/share/corvane/inventory.db"},
    };
    EnvSetting homeSetting("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgValue ? c.xdgValue : "(unset)");
        // Three cases expect the same folder, so without a fresh start the directory check could
        // pass on one made by an earlier case.
        fs::remove_all(root);
        // Lives for one pass, so the variable is restored before the next case sets it.
        EnvSetting xdgSetting("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(DefaultStorePath(), c.expected.string());
        EXPECT_TRUE(fs::is_directory(c.expected.parent_path()));
    }
    fs::remove_all(root);
}

// The SQLite form is chosen whatever the path holds, even text that would
// otherwise read as PostgreSQL keyword=value settings.
TEST(SampleDefaultStore, ConnectionTextIsAlwaysSqlite) {
    EXPECT_EQ(SqliteConnectionText("/home/x/inventory.db"), "sqlite:/home/x/inventory.db");
    fs::path folder = fs::temp_directory_path() / ("sample_conn_" + std::to_string(getpid()));
    // The folder name looks like a PostgreSQL setting, which puts the sqlite: prefix to the test.
    fs::create_directories(folder / "host=db");
    fs::path file = folder / "host=db" / "inventory.db";
    HANDLE comm = 0;
    char error[256] = "";
    ASSERT_EQ(KVCONNECT(SqliteConnectionText(file.string()).c_str(), &comm, error, sizeof error),
              KV_OK)
        << error;
    KVDISCONNECT(comm);
    // The file on disk shows that the text was opened as a SQLite path.
    EXPECT_TRUE(fs::exists(file));
    fs::remove_all(folder);
}

}  // namespace
