// The whole way as a user takes it, with the real programs: corvane-collect
// over a test tree, then `corvane import`, on SQLite and on PostgreSQL.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "inventory/ops/dbfunc.h"
#include "suite/export/tests/export_fixture.h"
#include "suite/mgmtlink/mgmtlink.h"

// Runs the collector and the importer as child processes and checks their exit codes, their
// captured output and the rows they leave in the store. Input comes from MakeFile plus Collect, or
// from blocks the test builds itself; Start launches a program, Wait reaps it and reads back its
// output, and the test then looks at the store through its own connection. The children learn of
// the store through CORVANE_STORE, which SetUp puts into the environment passed on here. Runs that
// are not quiet share out.txt and err.txt, so a run whose text matters must be waited for before
// the next one starts.
extern char** environ;

namespace importtest {
namespace {

using opstest::ALLFILES;
using opstest::ALLINSTANCES;
using opstest::ALLLINKS;
using opstest::ALLPATHS;

// Uses the suite's own formatter, so the expected text takes the same form as the dates the
// programs print.
std::string ScanDate(std::time_t at) {
    char text[32];
    MGMTSCANDATE(static_cast<DWORD>(at), text, sizeof text);
    return text;
}

// The code is the exit code, or -1 when a signal ended the program.
struct Outcome {
    int code;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output file looks the same
// as an empty one.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EndToEndTest : public ImportStoreTest {
  protected:
    void SetUp() override {
        // The base comes first because store_ is read right after it. The final 1 of setenv
        // replaces any value already in the developer's shell, which would otherwise send the
        // programs to another store.
        ImportStoreTest::SetUp();
        // The programs find the store the way a user's shell gives it.
        setenv("CORVANE_STORE", store_->CONNECTIONTEXT().c_str(), 1);
    }
    void TearDown() override {
        // Removed again so that later tests in this process do not hand their children the text of
        // a store that is gone.
        unsetenv("CORVANE_STORE");
        ImportStoreTest::TearDown();
    }

    // Starts a program with its output going to files (or nowhere, when
    // `quiet`); its process id.
    pid_t Start(std::vector<std::string> args, bool quiet = false) {
        // Quiet is for programs that run side by side: each start truncates the two files, so
        // their texts would overwrite one another.
        std::string out = quiet ? "/dev/null" : (folder_ / "out.txt").string();
        std::string err = quiet ? "/dev/null" : (folder_ / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // The pointers lead into args, which is this function's own copy and outlives the spawn
        // call.
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        // The null pointer ends the list; without it the spawn would read past the last argument.
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns an error number instead of setting errno, and it does not search
        // PATH, so args[0] has to be a path. A program that cannot be executed may also show up
        // only later, as exit code 127 in Wait.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Reading only after waitpid returns means the program has written all it ever will.
    Outcome Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                ReadAll((folder_ / "out.txt").string()), ReadAll((folder_ / "err.txt").string())};
    }
    // The default key makes repeated calls describe the same workstation, which is how a second
    // Collect becomes a newer scan of it. The folder scanned is the one MakeFile fills.
    Outcome Collect(const std::string& name, const std::string& out,
                    const std::string& key = "0102030405060708") {
        return Wait(Start({CORVANE_COLLECT, "--name", name, "--key", key, "-o", out,
                           (folder_ / "disk").string()}));
    }
    // No --store is passed, so the environment decides. An empty list leaves just the subcommand,
    // which is the case of missing arguments.
    Outcome ImportFiles(std::vector<std::string> files) {
        std::vector<std::string> args = {CORVANE_PROGRAM, "import"};
        args.insert(args.end(), files.begin(), files.end());
        return Wait(Start(args));
    }
    void MakeFile(const std::string& relative, const std::string& contents) {
        std::filesystem::path p = folder_ / "disk" / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // before a collector starts.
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
    // Seven files were made: six are taken and DEEP.TXT is the one reported as too long.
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
    // Sorted because the order in which the store returns paths is not part of what is tested.
    std::sort(paths.begin(), paths.end());
    // None of the LEVEL folders appears, since the only file below them was not taken.
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\", "C:\\DOS", "C:\\PROGRA~1", "C:\\WINDOWS",
                                               "C:\\WINDOWS\\SYSTEM"}));
    EXPECT_EQ(ALLINSTANCES().size(), 6U);
    auto files = ALLFILES();
    auto edit = std::find_if(files.begin(), files.end(),
                             [](const FILE_RECORD& f) { return std::string(f.NAME) == "EDIT"; });
    ASSERT_NE(edit, files.end());
    DWORD size = edit->SIZE, checksum = edit->CHECKSUM;
    // The contents "editor" are 6 bytes long.
    EXPECT_EQ(size, 6U);
    EXPECT_NE(checksum, 0U);
    // The whole list is compared, so the rule must have linked EDIT.COM and no other file.
    EXPECT_EQ(ALLLINKS(), (std::vector<opstest::Link>{{'f', edit->ID, product, rule.ID}}));

    // The same file again changes nothing.
    auto links = ALLLINKS();
    // Exit code 0 also shows that a scan equal to the stored one is not turned away as older.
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
    // WIN.INI and USER.EXE went with the folder, so 6 - 2 = 4 files remain.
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
    // The good file comes first and the missing one last, so the run shows both that a failure
    // leaves earlier imports in place and that it does not stop the list.
    Outcome run = ImportFiles({good, bad, (folder_ / "missing.kvd").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "corvane import: " + bad +
                           ": Not a valid import file or import file is corrupt\n"
                           "corvane import: " +
                           (folder_ / "missing.kvd").string() + ": Cannot Open File.\n");
    // The corrupt file still gets a line here, because it was opened and its import ended without
    // a known workstation. The missing file was never opened and gets none.
    EXPECT_EQ(run.out, "Workstation WS-02 updated: 1 file\nWorkstation data file not imported\n");
    EXPECT_EQ(ImportFiles({}).code, 2);
    // The good file is there so that the unknown option alone must cause the refusal.
    EXPECT_EQ(ImportFiles({"--unknown", good}).code, 2);
    Outcome help = ImportFiles({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: corvane import [OPTIONS] FILE.kvd..."), std::string::npos)
        << help.out;
}

// On a terminal the workstation's update is a line of its own after the
// progress bar (it used to follow the bar's "100%" on the same line).
TEST_P(EndToEndTest, OnATerminalTheUpdateFollowsTheProgressBarOnItsOwnLine) {
    MakeFile("A.TXT", std::string(50000, 'a'));
    std::string kvd = (folder_ / "tty.kvd").string();
    ASSERT_EQ(Collect("WS-03", kvd).code, 0);
    std::string transcript = (folder_ / "tty.txt").string();
    // script runs the command on a pseudo-terminal, without which no progress bar is drawn. Its -e
    // passes on the import's exit code, which the next check relies on, and the typescript is
    // dropped because the same text arrives on standard output.
    std::string command = "script -qec '" + std::string(CORVANE_PROGRAM) + " import " + kvd +
                          "' /dev/null >" + transcript + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = ReadAll(transcript);
    // The terminal turns each \n into \r\n, hence the \r\n in the expected text.
    EXPECT_NE(text.find("] 100%\r\nWorkstation WS-03 updated: 1 file\r\n"), std::string::npos)
        << text;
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
            // A copy of the header and the first 150 files, without a scan end, so the importer
            // cannot finish on it and has to wait for more.
            part = whole;
        }
    }
    whole.Done(kFiles);
    std::string fifo = (folder_ / "pipe.kvd").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = Start({CORVANE_PROGRAM, "import", fifo});
    // Opening a FIFO for writing blocks until a reader has it open, so the import must already
    // have been started.
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, part.bytes.data(), part.bytes.size()),
              static_cast<ssize_t>(part.bytes.size()));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The test's own connection sees only committed rows, so reaching 150 means the importer has
    // committed everything it was sent. The deadline keeps a stuck import from hanging the test;
    // the exact count is asserted below.
    while (ALLINSTANCES().size() < kBeforeKill && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the importer gets no chance to commit or tidy up. The writer
    // stays open until the process is gone, as closing it earlier would let the importer see an
    // end of file instead.
    kill(pid, SIGKILL);
    Wait(pid);
    close(writer);
    // The store opens, and holds exactly the blocks imported before the kill.
    std::string error;
    ASSERT_EQ(ALLINSTANCES().size(), static_cast<size_t>(kBeforeKill));
    std::string complete = Write("complete.kvd", whole);
    // The complete file sends the first 150 files again; a total of 400 and a single workstation
    // show that they were recognised and not stored twice.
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
            // Both scans give a shared file the same name, size and last argument, so the two
            // imports compete to create the same file record. The odd numbers go to a second
            // folder, which makes them compete for two paths as well.
            kvd.File(i % 2 ? "C:\\SHARED\\ODD" : "C:\\SHARED", ("F" + std::to_string(i)).c_str(),
                     "DLL", static_cast<DWORD>(i), 0xC0FFEE);
        }
        kvd.File(own, "OWN", "EXE", 1);
        return Write(std::string(name) + ".kvd", kvd.Done(kShared + 1));
    };
    std::string a = scan(1, "WSA", "C:\\ONLYA"), b = scan(2, "WSB", "C:\\ONLYB");
    // Both are started before either is waited for, so that they overlap. They write to the same
    // output files, which is why only the exit codes are checked.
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
    // Each workstation holds 300 shared files and its own, so 2 * 301 = 602 instances point at
    // only 301 file records.
    EXPECT_EQ(ALLINSTANCES().size(), static_cast<size_t>(2 * (kShared + 1)));
}

// Four scans of one workstation, each with files of its own and files
// they share, imported at once: whatever the interleaving, the store ends
// with exactly the newest scan, and an older one is left out or replaced
// whole.
TEST_P(EndToEndTest, ImportsOfOneWorkstationAtOnceLeaveExactlyTheNewestScan) {
    constexpr int kScans = 4, kOwn = 120, kShared = 60, kRounds = 20;
    const Key key = {4, 4, 4, 4, 4, 4, 4, 4};
    std::vector<std::string> scans;
    for (int n = 0; n < kScans; ++n) {
        // The scans are dated an hour apart: number 0 is 2023-11-14 22:13 UTC, number 1 is 23:13
        // and number 3, the newest, is 2023-11-15 01:13. The messages checked below quote the last
        // two.
        KvdBytes kvd = KvdBytes().Header(key, "LAB-01").Started(1700000000 + 3600 * n);
        for (int i = 0; i < kShared; ++i) {
            kvd.File("C:\\SHARED", ("SH" + std::to_string(i)).c_str(), "DLL", 1);
        }
        for (int i = 0; i < kOwn; ++i) {
            // The scan's number is part of the name, as in S3F7, so a stored file tells which scan
            // it came from.
            kvd.File("C:\\OWN", ("S" + std::to_string(n) + "F" + std::to_string(i)).c_str(), "DAT",
                     static_cast<DWORD>(i));
        }
        scans.push_back(Write("scan" + std::to_string(n) + ".kvd", kvd.Done(kShared + kOwn)));
    }
    // The store is not emptied between rounds. The first round has to arrive at the newest scan;
    // the later ones have to keep it while older scans are imported again beside it.
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Oldest first, newest first, alternating: the order they start in.
        std::vector<pid_t> running;
        for (int n = 0; n < kScans; ++n) {
            int which = round % 2 == 0 ? n : kScans - 1 - n;
            running.push_back(Start({CORVANE_PROGRAM, "import", scans[which]}, true));
        }
        for (pid_t pid : running) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            // Code 3 means the scan was left out as older than the stored one. Which imports get
            // it depends on the interleaving, so either code is accepted for each.
            EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)
                << WEXITSTATUS(status);
        }
        // Instances carry only a file's ID, so the names are collected first to sort the instances
        // by scan.
        std::map<DWORD, std::string> names;
        for (const FILE_RECORD& f : ALLFILES()) {
            DWORD id = f.ID;
            names[id] = f.NAME;
        }
        int own = 0, shared = 0;
        for (const WKST_RECORD& i : ALLINSTANCES()) {
            DWORD fileId = i.FILE_ID;
            const std::string& name = names[fileId];
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            own += name.rfind("S3F", 0) == 0 ? 1 : 0;
            shared += name.rfind("SH", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(own, kOwn);
        EXPECT_EQ(shared, kShared);
        // The total of 120 + 60 = 180 catches leftovers of older scans, which neither of the two
        // counts above would notice.
        EXPECT_EQ(ALLINSTANCES().size(), static_cast<size_t>(kOwn + kShared));
        // Again, older scans after it are left out and say so.
        if (round == 0) {
            Outcome older = ImportFiles({scans[1]});
            EXPECT_EQ(older.code, 3);
            EXPECT_EQ(older.out, "");
            EXPECT_EQ(older.err,
                      "corvane import: LAB-01: this scan (2023-11-14 23:13) is older than the "
                      "stored one (2023-11-15 01:13); nothing changed\n");
        }
    }
}

TEST_P(EndToEndTest, AScanDatedInTheFutureIsRefusedAndBlocksNoLaterScan) {
    const Key key = {5, 5, 5, 5, 5, 5, 5, 5};
    // 0xFFFFFFFF is the largest 32-bit time, 2106-02-07 06:28 UTC, so it lies ahead of the clock
    // whenever the test runs.
    std::string future =
        Write("future.kvd",
              KvdBytes().Header(key, "AHEAD").Started(0xFFFFFFFF).File("C:\\", "A", "", 1).Done(1));
    Outcome refused = ImportFiles({future});
    // A refused date counts as a failed import with code 1, unlike an older scan, which gives 3.
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "corvane import: " + future +
                               ": the scan is dated 2106-02-07 06:28, more than a day after this "
                               "machine's clock; not imported\n");
    EXPECT_TRUE(ALLINSTANCES().empty());
    std::string now = Write("now.kvd", KvdBytes()
                                           .Header(key, "AHEAD")
                                           .Started(static_cast<DWORD>(std::time(nullptr)))
                                           .File("C:\\", "B", "", 1)
                                           .Done(1));
    // The same key is used again, so this import would be turned away as older had the refused
    // date been kept.
    Outcome later = ImportFiles({now});
    EXPECT_EQ(later.code, 0) << later.err;
    EXPECT_EQ(later.out, "Workstation AHEAD updated: 1 file\n");
    // A future stamp that an older version stored as the last scan holds
    // up no scan either, and the real scan's date replaces it.
    STATION_CURSOR stations(store_->COMM(), STATION_KEY_ID);
    // The ID is the search key, and the read has to come before the update: it fills the record,
    // so that only SCANNED differs when it is written back.
    stations.Rec().ID = Stations()[0].id;
    ASSERT_EQ(stations.Call(KV_GETEQUAL), KV_OK);
    stations.Rec().SCANNED = 0xFFFFFFFF;
    ASSERT_EQ(stations.Call(KV_UPDATE), KV_OK);
    Outcome again = ImportFiles({now});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "Workstation AHEAD updated: 1 file\n");
    // Reads the record again, because the cursor's copy still holds the future date written above
    // and would hide what the import stored.
    ASSERT_EQ(stations.Call(KV_GETEQUAL), KV_OK);
    DWORD scanned = stations.Rec().SCANNED;
    EXPECT_LT(scanned, 0xFFFFFFFFU);
}

// Ctrl+C in the middle of a long file: it says how far it came, on
// standard error, and the exit code is not 0.
TEST_P(EndToEndTest, AnInterruptedImportSaysHowFarItCame) {
    // Enough files that the import is still running when the signal arrives.
    constexpr int kFiles = 20000;
    KvdBytes kvd = KvdBytes().Header({6, 6, 6, 6, 6, 6, 6, 6}, "WS-BIG");
    for (int i = 0; i < kFiles; ++i) {
        kvd.File("C:\\DATA", ("F" + std::to_string(i)).c_str(), "DAT", static_cast<DWORD>(i));
    }
    std::string big = Write("big.kvd", kvd.Done(kFiles));
    pid_t pid = Start({CORVANE_PROGRAM, "import", big});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The first visible instance shows that the import is past its header and has committed
    // something to report.
    while (ALLINSTANCES().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGINT);
    Outcome run = Wait(pid);
    // Counted after the process has ended, so the number is final. The message must name exactly
    // this number, which ties the reported progress to what was really committed.
    size_t stored = ALLINSTANCES().size();
    // Had the import finished first, the expectations below would test nothing, so the test stops
    // here with the reason.
    ASSERT_LT(stored, static_cast<size_t>(kFiles)) << "the import ended before the interrupt";
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "corvane import: import of " + big + " interrupted after " +
                           std::to_string(stored) + " of " + std::to_string(kFiles) +
                           " files; import it again to complete it\n");
    // The report marks the workstation whose last scan is incomplete, with
    // the scan's date (its import began just now: the file has no stamp).
    Outcome report = Wait(Start(
        {CORVANE_PROGRAM, "report", "--store", store_->CONNECTIONTEXT(), "--by-workstation"}));
    EXPECT_EQ(report.code, 0) << report.err;
    // Only the first ten characters, the date without the time, are compared, because the minute
    // may have changed since the import began.
    EXPECT_NE(
        report.out.find("WS-BIG (incomplete scan " + ScanDate(std::time(nullptr)).substr(0, 10)),
        std::string::npos)
        << report.out;
    // Importing the whole file completes the scan, so the mark must be gone from the next report.
    ASSERT_EQ(ImportFiles({big}).code, 0);
    report = Wait(Start(
        {CORVANE_PROGRAM, "report", "--store", store_->CONNECTIONTEXT(), "--by-workstation"}));
    EXPECT_EQ(report.out.find("incomplete"), std::string::npos) << report.out;
}

// Every test above runs once on each engine, so what it expects has to hold for both.
INSTANTIATE_TEST_SUITE_P(Engines, EndToEndTest,
                         testing::Values(opstest::Engine::SQLITE, opstest::Engine::POSTGRESQL),
                         EngineName);

}  // namespace
}  // namespace importtest
