// The collector: DOS names and paths, packed dates and times, and the
// program's own choices (a stable key, a refused name, no partial file).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "suite/collect/dos_form.h"
#include "suite/export/kvd.h"

namespace {

TEST(DosForm, NamesThatFit83AreSplitAndUpperCasedAndOthersRefused) {
    struct Case {
        const char* host;
        bool fits;
        const char* name;
        const char* ext;
    } cases[] = {
        {"command.com", true, "COMMAND", "COM"},
        {"README", true, "README", ""},
        {"A.B", true, "A", "B"},
        {"12345678.123", true, "12345678", "123"},
        {"123456789.TXT", false, "", ""},
        {"FILE.TEXT", false, "", ""},
        {"A.B.C", false, "", ""},
        {".profile", false, "", ""},
        {"my file.txt", false, "", ""},
        {"A+B.TXT", false, "", ""},
        {"", false, "", ""},
        {"NAME.", true, "NAME", ""},
    };
    for (const Case& c : cases) {
        std::string name, ext;
        EXPECT_EQ(DosNameOf(c.host, name, ext), c.fits) << c.host;
        if (c.fits) {
            EXPECT_EQ(name, c.name) << c.host;
            EXPECT_EQ(ext, c.ext) << c.host;
        }
    }
    std::string path;
    EXPECT_TRUE(DosDirectoryOf('c', {}, path));
    EXPECT_EQ(path, "C:\\");
    EXPECT_TRUE(DosDirectoryOf('d', {"windows", "system"}, path));
    EXPECT_EQ(path, "D:\\WINDOWS\\SYSTEM");
    EXPECT_FALSE(DosDirectoryOf('c', {"Program Files"}, path));
}

TEST(DosForm, DatesAndTimesArePackedAndClampedToTheDosRange) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t when;
        WORD date, time;
    } cases[] = {
        {763741808, (14 << 9) | (3 << 5) | 15, (14 << 11) | (30 << 5) | 4},  // 1994-03-15 14:30:08
        {0, (0 << 9) | (1 << 5) | 1, 0},                                     // 1970: 1980-01-01
        {4354819200, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // 2108
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosDate(c.when), c.date) << c.when;
        EXPECT_EQ(DosTime(c.when), c.time) << c.when;
    }
}

class CollectProgram : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("collect_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "disk");
        std::ofstream(folder_ / "disk" / "A.TXT") << "a";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    int Collect(const std::string& options, const std::string& out) {
        std::string command = std::string(CORVANE_COLLECT) + " " + options + " -o '" + out + "' '" +
                              (folder_ / "disk").string() + "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path folder_;
};

TEST_F(CollectProgram, TheKeyIsStableForOneMachineAndTheHeaderAsWritten) {
    std::string a = (folder_ / "a.kvd").string(), b = (folder_ / "b.kvd").string();
    ASSERT_EQ(Collect("--name WS01", a), 0);
    ASSERT_EQ(Collect("--name WS01", b), 0);
    std::string first = Bytes(a), second = Bytes(b);
    ASSERT_GT(first.size(), 4U + 20 + 17);
    EXPECT_EQ(first.substr(0, 4), std::string(reinterpret_cast<const char*>(KVD_MAGIC), 4));
    EXPECT_EQ(first.substr(4, 20), second.substr(4, 20));  // the key block
    EXPECT_EQ(first.substr(24 + 12, 5), std::string("WS01\0", 5));
    ASSERT_EQ(Collect("--name WS01 --key 0011223344556677", a), 0);
    EXPECT_EQ(Bytes(a).substr(16, 8), std::string("\x00\x11\x22\x33\x44\x55\x66\x77", 8));
}

TEST_F(CollectProgram, BadArgumentsAreRefusedAndLeaveNoFile) {
    std::string out = (folder_ / "x.kvd").string();
    EXPECT_EQ(Collect("--name " + std::string(64, 'N'), out), 2);
    EXPECT_EQ(Collect("--key 12345", out), 2);
    EXPECT_EQ(Collect("--key 00112233445566zz", out), 2);
    EXPECT_EQ(Collect("--drive 7", out), 2);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_NE(Collect("", (folder_ / "no" / "such" / "dir.kvd").string()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));
}

}  // namespace
