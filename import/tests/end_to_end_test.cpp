// The whole way as a user takes it, with the real programs: corvane-collect
// over a test tree, then `corvane import`, on SQLite and on PostgreSQL.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "inventory/ops/dbfunc.h"
#include "suite/export/tests/export_fixture.h"

extern char** environ;

namespace importtest {
namespace {

using opstest::ALLFILES;
using opstest::ALLINSTANCES;
using opstest::ALLLINKS;
using opstest::ALLPATHS;

struct Outcome {
    int code;
    std::string out, err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EndToEndTest : public ImportStoreTest {
  protected:
    void SetUp() override {
        ImportStoreTest::SetUp();
        // The programs find the store the way a user's shell gives it.
        setenv("CORVANE_STORE", store_->CONNECTIONTEXT().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CORVANE_STORE");
        ImportStoreTest::TearDown();
    }

    // Starts a program with its output going to files; its process id.
    pid_t Start(std::vector<std::string> args) {
        std::string out = (folder_ / "out.txt").string(), err = (folder_ / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    Outcome Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                ReadAll((folder_ / "out.txt").string()), ReadAll((folder_ / "err.txt").string())};
    }
    Outcome Collect(const std::string& name, const std::string& out,
                    const std::string& key = "0102030405060708") {
        return Wait(Start({CORVANE_COLLECT, "--name", name, "--key", key, "-o", out,
                           (folder_ / "disk").string()}));
    }
    Outcome ImportFiles(std::vector<std::string> files) {
        std::vector<std::string> args = {CORVANE_PROGRAM, "import"};
        args.insert(args.end(), files.begin(), files.end());
        return Wait(Start(args));
    }
    void MakeFile(const std::string& relative, const std::string& contents) {
        std::filesystem::path p = folder_ / "disk" / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << contents;
    }
};

TEST_P(EndToEndTest, ACollectedDiskBecomesTheWorkstationsInstancesAndProductLinks) {
    MakeFile("DOS/COMMAND.COM", "command interpreter");
    MakeFile("DOS/edit.com", "editor");  // a lower-case name of a mounted FAT disk
    MakeFile("WINDOWS/WIN.INI", "[windows]");
    MakeFile("WINDOWS/SYSTEM/USER.EXE", "user");
    MakeFile("Program Files/app.exe", "a long folder name: C:\\PROGRA~1");
    MakeFile("LongFileName.txt", "a long name: LONGFI~1.TXT");
    std::string deep;
    for (int level = 0; level < 10; ++level) {
        deep += "LEVEL00" + std::to_string(level) + "/";  // C:\LEVEL000\... passes 79
    }
    MakeFile(deep + "DEEP.TXT", "too deep for the path field");
    // A rule stored before the import links the editor to its product.
    DWORD product = opstest::ADDPRODUCT("Disk Editor");
    RULE_RECORD rule{};
    rule.PROD_ID = product;
    std::snprintf(rule.NAME, sizeof rule.NAME, "EDIT");
    std::snprintf(rule.EXT, sizeof rule.EXT, "COM");
    ASSERT_EQ(ADD_RULE(rule), 0);

    std::string kvd = (folder_ / "ws01.kvd").string();
    Outcome collected = Collect("WS-01", kvd);
    ASSERT_EQ(collected.code, 0) << collected.err;
    EXPECT_NE(collected.out.find("6 files"), std::string::npos) << collected.out;
    EXPECT_NE(collected.out.find("1 not taken (path too long: 1)"), std::string::npos)
        << collected.out;

    Outcome imported = ImportFiles({kvd});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "Workstation WS-01 updated: 6 files\n");
    EXPECT_EQ(Stations(), (std::vector<Station>{{1, "WS-01"}}));
    std::vector<std::string> paths;
    for (const PATH_RECORD& p : ALLPATHS()) {
        paths.emplace_back(p.PATH);
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\", "C:\\DOS", "C:\\PROGRA~1", "C:\\WINDOWS",
                                               "C:\\WINDOWS\\SYSTEM"}));
    EXPECT_EQ(ALLINSTANCES().size(), 6U);
    auto files = ALLFILES();
    auto edit = std::find_if(files.begin(), files.end(),
                             [](const FILE_RECORD& f) { return std::string(f.NAME) == "EDIT"; });
    ASSERT_NE(edit, files.end());
    DWORD size = edit->SIZE, checksum = edit->CHECKSUM;
    EXPECT_EQ(size, 6U);
    EXPECT_NE(checksum, 0U);
    EXPECT_EQ(ALLLINKS(), (std::vector<opstest::Link>{{'f', edit->ID, product, rule.ID}}));

    // The same file again changes nothing.
    auto links = ALLLINKS();
    ASSERT_EQ(ImportFiles({kvd}).code, 0);
    EXPECT_EQ(ALLINSTANCES().size(), 6U);
    EXPECT_EQ(ALLFILES().size(), files.size());
    EXPECT_EQ(ALLPATHS().size(), 5U);
    EXPECT_EQ(ALLLINKS(), links);

    // A second, smaller scan of the same machine removes what went.
    std::filesystem::remove_all(folder_ / "disk" / "WINDOWS");
    std::string smaller = (folder_ / "ws01b.kvd").string();
    ASSERT_EQ(Collect("WS-01", smaller).code, 0);
    Outcome again = ImportFiles({smaller});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "Workstation WS-01 updated: 4 files\n");
    EXPECT_EQ(ALLINSTANCES().size(), 4U);
}

TEST_P(EndToEndTest, TheExitCodeIsZeroOnlyWhenEveryFileWasImported) {
    MakeFile("A.TXT", "a");
    std::string good = (folder_ / "good.kvd").string();
    ASSERT_EQ(Collect("WS-02", good).code, 0);
    std::string bad = (folder_ / "bad.kvd").string();
    std::ofstream(bad) << "KV\x02\x10"
                       << "not a block of any workstation";
    Outcome run = ImportFiles({good, bad, (folder_ / "missing.kvd").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "corvane import: " + bad +
                           ": Not a valid import file or import file is corrupt\n"
                           "corvane import: " +
                           (folder_ / "missing.kvd").string() + ": Cannot Open File.\n");
    EXPECT_EQ(run.out, "Workstation WS-02 updated: 1 files\nWorkstation data file not imported\n");
    EXPECT_EQ(ImportFiles({}).code, 2);
    EXPECT_EQ(ImportFiles({"--unknown", good}).code, 2);
    Outcome help = ImportFiles({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: corvane import [OPTIONS] FILE.kvd..."), std::string::npos)
        << help.out;
}

// Blocks reach the importer through a pipe that the test holds open, so it
// waits, with every block so far stored, until it is killed.
TEST_P(EndToEndTest, KillingTheImportKeepsEveryBlockStoredBeforeItAndAnotherImportCompletesIt) {
    constexpr int kFiles = 400, kBeforeKill = 150;
    KvdBytes whole = KvdBytes().Header({7, 7, 7, 7, 7, 7, 7, 7}, "KILLED");
    KvdBytes part;
    for (int i = 0; i < kFiles; ++i) {
        whole.File("C:\\DATA", ("F" + std::to_string(i)).c_str(), "DAT", static_cast<DWORD>(i));
        if (i + 1 == kBeforeKill) {
            part = whole;
        }
    }
    whole.Done(kFiles);
    std::string fifo = (folder_ / "pipe.kvd").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = Start({CORVANE_PROGRAM, "import", fifo});
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, part.bytes.data(), part.bytes.size()),
              static_cast<ssize_t>(part.bytes.size()));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ALLINSTANCES().size() < kBeforeKill && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    Wait(pid);
    close(writer);
    // The store opens, and holds exactly the blocks imported before the kill.
    std::string error;
    ASSERT_EQ(ALLINSTANCES().size(), static_cast<size_t>(kBeforeKill));
    std::string complete = Write("complete.kvd", whole);
    Outcome run = ImportFiles({complete});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ALLINSTANCES().size(), static_cast<size_t>(kFiles));
    EXPECT_EQ(Stations().size(), 1U);
}

TEST_P(EndToEndTest, TwoImportsAtOnceStoreEverySharedPathAndFileOnce) {
    constexpr int kShared = 300;
    auto scan = [&](BYTE key, const char* name, const char* own) {
        KvdBytes kvd = KvdBytes().Header({key, 0, 0, 0, 0, 0, 0, 0}, name);
        for (int i = 0; i < kShared; ++i) {
            kvd.File(i % 2 ? "C:\\SHARED\\ODD" : "C:\\SHARED", ("F" + std::to_string(i)).c_str(),
                     "DLL", static_cast<DWORD>(i), 0xC0FFEE);
        }
        kvd.File(own, "OWN", "EXE", 1);
        return Write(std::string(name) + ".kvd", kvd.Done(kShared + 1));
    };
    std::string a = scan(1, "WSA", "C:\\ONLYA"), b = scan(2, "WSB", "C:\\ONLYB");
    pid_t first = Start({CORVANE_PROGRAM, "import", a});
    pid_t second = Start({CORVANE_PROGRAM, "import", b});
    EXPECT_EQ(Wait(first).code, 0);
    EXPECT_EQ(Wait(second).code, 0);
    std::vector<std::string> paths;
    for (const PATH_RECORD& p : ALLPATHS()) {
        paths.emplace_back(p.PATH);
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\ONLYA", "C:\\ONLYB", "C:\\SHARED",
                                               "C:\\SHARED\\ODD"}));
    EXPECT_EQ(ALLFILES().size(), static_cast<size_t>(kShared + 1));  // OWN.EXE is one file
    EXPECT_EQ(ALLINSTANCES().size(), static_cast<size_t>(2 * (kShared + 1)));
}

INSTANTIATE_TEST_SUITE_P(Engines, EndToEndTest,
                         testing::Values(opstest::Engine::SQLITE, opstest::Engine::POSTGRESQL),
                         EngineName);

}  // namespace
}  // namespace importtest
