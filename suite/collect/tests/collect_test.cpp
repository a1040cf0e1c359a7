// The collector: packed dates and times, the program's own choices (a
// stable key, a refused name, no partial file), and every entry it does not
// take counted and listed under its reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "suite/collect/dos_form.h"
#include "suite/collect/skip_reason.h"
#include "suite/collect/tests/kvd_reader.h"
#include "suite/collect/tests/program_output.h"
#include "suite/export/kvd.h"

namespace {

TEST(DosForm, DatesAndTimesArePackedAndClampedToTheDosRange) {
    // The expected values are in UTC; tzset makes the C library take up the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t when;
        // Packed as DOS does: years since 1980 from bit 9, month from bit 5, then the day; hours
        // from bit 11, minutes from bit 5, then seconds halved, so 14:30:08 ends in 4. Times out
        // of range stick to its ends: 4354819200, the first second of 2108, gives 2107-12-31
        // 23:59:58 (year 127, halved seconds 29).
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
        // Process number and test name keep parallel runs apart. The data files go into this
        // folder and the scanned tree into its disk subfolder, so the collector does not meet its
        // own output.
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
    // Runs the collector on the disk folder and returns its standard output;
    // as root it runs as nobody, so that unreadable entries are unreadable.
    std::string CollectOutput(const std::string& options, const std::string& out, int& code) {
        std::string user =
            geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        std::string command = user + CORVANE_COLLECT + " " + options + " -o '" + out + "' '" +
                              (folder_ / "disk").string() + "' 2>/dev/null";
        return collecttest::ProgramOutput(command, &code);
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
    // 4 bytes of magic, a key block of 12 heading and 8 key bytes, then 12 heading bytes and the 5
    // of WS01 with its zero; shorter files stop here, before the substr calls.
    ASSERT_GT(first.size(), 4U + 20 + 17);
    EXPECT_EQ(first.substr(0, 4), std::string(reinterpret_cast<const char*>(KVD_MAGIC), 4));
    EXPECT_EQ(first.substr(4, 20), second.substr(4, 20));  // the key block
    EXPECT_EQ(first.substr(24 + 12, 5), std::string("WS01\0", 5));
    ASSERT_EQ(Collect("--name WS01 --key 0011223344556677", a), 0);
    // The length is given because the key starts with a zero byte, which would end a plain C
    // string at once.
    EXPECT_EQ(Bytes(a).substr(16, 8), std::string("\x00\x11\x22\x33\x44\x55\x66\x77", 8));
}

TEST_F(CollectProgram, BadArgumentsAreRefusedAndLeaveNoFile) {
    std::string out = (folder_ / "x.kvd").string();
    // Exit code 2 stands for refused arguments: a name of 64 characters, a key too short, one of
    // 16 characters not all hex digits, a drive that is no letter.
    EXPECT_EQ(Collect("--name " + std::string(64, 'N'), out), 2);
    EXPECT_EQ(Collect("--key 12345", out), 2);
    EXPECT_EQ(Collect("--key 00112233445566zz", out), 2);
    EXPECT_EQ(Collect("--drive 7", out), 2);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Good arguments, but an output that cannot be created: the collector must fail and not make
    // the missing folders.
    EXPECT_NE(Collect("", (folder_ / "no" / "such" / "dir.kvd").string()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));
}

TEST_F(CollectProgram, EveryEntryNotTakenIsCountedListedAndNotedUnderItsReason) {
    namespace fs = std::filesystem;
    fs::path disk = folder_ / "disk";
    // Each file holds its own name. With A.TXT (1 byte) from SetUp, a (1) and long name.txt (13)
    // are taken, the 15 bytes of the summary; A.TXT., a.txt and a. repeat a DOS name, and nothing
    // is left of "..." once trimmed.
    for (const char* name : {"A.TXT.", "a.txt", "a", "a.", "...", "long name.txt"}) {
        std::ofstream(disk / name) << name;
    }
    fs::create_symlink("A.TXT", disk / "link");
    // Nothing writes to the pipe, so a collector that opened it for reading would hang.
    ASSERT_EQ(mkfifo((disk / "pipe").c_str(), 0644), 0);
    fs::create_directories(disk / "locked");
    std::ofstream(disk / "locked" / "IN.TXT") << "x";
    fs::permissions(disk / "locked", fs::perms::none);
    std::ofstream(disk / "secret.txt") << "x";
    fs::permissions(disk / "secret.txt", fs::perms::none);
    fs::path deep = disk;
    for (int i = 0; i < 9; ++i) {
        deep /= "D1234567";
    }
    fs::create_directories(deep);
    std::ofstream(deep / "FAR.TXT") << "x";
    // The collector may run as nobody, who must be able to create x.kvd here.
    fs::permissions(folder_, fs::perms::all);

    std::string out = (folder_ / "x.kvd").string();
    int code = -1;
    std::string text = CollectOutput("--name WS01 --list-skipped", out, code);
    // Without this TearDown, when not root, could not empty the folder. secret.txt needs no such
    // step, as deleting a file takes rights on its folder.
    fs::permissions(disk / "locked", fs::perms::owner_all);
    EXPECT_EQ(code, 3) << text;
    EXPECT_NE(text.find("x.kvd: workstation WS01, 3 files (15 bytes), 9 not taken (no short "
                        "name: 1, path too long: 1, unreadable file: 1, unreadable folder: 1, "
                        "symbolic link not followed: 1, special file: 1, same DOS name: 3)\n"),
              std::string::npos)
        << text;
    std::string d = disk.string();
    for (const std::string& line :
         {"same DOS name: " + d + "/A.TXT.", "same DOS name: " + d + "/a.",
          "no short name: " + d + "/...", "symbolic link not followed: " + d + "/link",
          "special file: " + d + "/pipe", "unreadable folder: " + d + "/locked",
          "unreadable file: " + d + "/secret.txt",
          "path too long: " + deep.string() + "/FAR.TXT"}) {
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
    }

    collecttest::KvdContents kvd = collecttest::ReadKvd(out);
    ASSERT_TRUE(kvd.valid);
    // Keyed by path, so a size of 9 also shows nine different entries.
    std::map<std::string, BYTE> notes;
    for (const collecttest::Note& n : kvd.notes) {
        notes[n.path] = n.reason;
    }
    EXPECT_EQ(notes.size(), 9U);
    EXPECT_EQ(notes[d + "/link"], KVD_NOT_SYMLINK);
    EXPECT_EQ(notes[d + "/locked"], KVD_NOT_UNREADABLEDIR);
    EXPECT_EQ(kvd.done.NOTTAKEN, 9U);
    std::vector<std::string> taken;
    for (const KVD_FILEFOUND& f : kvd.files) {
        taken.push_back(collecttest::FullPath(f));
    }
    // In byte order A.TXT comes before A.TXT. and a before a., so the first spelling is the one
    // taken. The long name loses its blank and is cut to LONGNA to leave room for ~1.
    EXPECT_EQ(taken, (std::vector<std::string>{"C:\\A.TXT", "C:\\A", "C:\\LONGNA~1.TXT"}));
}

TEST_F(CollectProgram, TreesGivenTogetherShareOneDriveAndAFileOfAPathTakenIsTheSameDosName) {
    std::filesystem::path other = folder_ / "other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "a.txt") << "other";
    std::ofstream(other / "B.TXT") << "b";
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    std::string out = (folder_ / "x.kvd").string();
    int code = -1;
    // The options stand before the disk folder, so other is read first and its a.txt claims
    // C:\A.TXT.
    std::string text =
        CollectOutput("--name WS01 --list-skipped '" + other.string() + "'", out, code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("same DOS name: " + (folder_ / "disk" / "A.TXT").string() + "\n"),
              std::string::npos)
        << text;
    std::vector<std::string> taken;
    for (const KVD_FILEFOUND& f : collecttest::ReadKvd(out).files) {
        taken.push_back(collecttest::FullPath(f));
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"C:\\B.TXT", "C:\\A.TXT"}));  // byte order
}

TEST_F(CollectProgram, OnATerminalTheSummaryFollowsTheProgressBarOnItsOwnLine) {
    std::ofstream(folder_ / "disk" / "B.TXT") << std::string(100000, 'b');
    std::string out = (folder_ / "x.kvd").string();
    std::string command =
        std::string(CORVANE_COLLECT) + " --name WS01 -o " + out + " " + (folder_ / "disk").string();
    int code = -1;
    // script runs the command on a pseudo-terminal and, with -e, hands on its exit code. The
    // terminal turns a newline into \r\n, hence the \r after 100% below.
    std::string text = collecttest::ProgramOutput("script -qec '" + command + "' /dev/null", &code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("] 100%\r\n" + out + ": workstation WS01, 2 files"), std::string::npos)
        << text;
}

}  // namespace
