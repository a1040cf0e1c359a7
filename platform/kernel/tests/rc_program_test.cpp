// The corvane-rc program as the build runs it: exit codes, messages, and no
// output left behind when the script is bad.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A status of -1 means the program could not be started or did not exit normally, so it can't be
// mistaken for one of its own exit codes.
struct RcRun {
    int status;
    std::string output;  // stdout and stderr together
};

// ARGS is pasted into a shell command unquoted, so a path with a space in it would split into two
// arguments. The redirection sends error messages down the same pipe, as popen reads stdout alone.
RcRun RunRc(const std::string& args) {
    const std::string command = std::string(CORVANE_RC_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    RcRun run{-1, ""};
    if (pipe == nullptr) {
        return run;
    }
    char buf[256];
    while (fgets(buf, sizeof buf, pipe) != nullptr) {
        run.output += buf;
    }
    // pclose gives a wait status, not the exit code itself, and a program ended by a signal has no
    // exit code to extract.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class RcProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kernel_rcprog_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(RcProgram, HelpAndUsage) {
    const RcRun help = RunRc("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: corvane-rc"), std::string::npos);
    // Usage errors exit with 2, which keeps them apart from the 1 of a bad script.
    EXPECT_EQ(RunRc("").status, 2);
    EXPECT_EQ(RunRc("--bogus x.rc -o y.cpp").status, 2);
}

TEST_F(RcProgram, WritesSourceAndDependencies) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program runs.
    std::ofstream(dir + "/ids.h") << "#define IDS_HELLO 3\n";
    std::ofstream(dir + "/ok.rc")
        << "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n IDS_HELLO \"hi\"\nEND\n";
    const RcRun run = RunRc("-o " + dir + "/ok.cpp --depfile " + dir + "/ok.d " + dir + "/ok.rc");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir + "/ok.cpp"));
    std::ifstream dep(dir + "/ok.d");
    std::stringstream text;
    text << dep.rdbuf();
    EXPECT_NE(text.str().find(dir + "/ids.h"), std::string::npos);
}

TEST_F(RcProgram, BadScriptFailsWithFileAndLineAndLeavesNoOutput) {
    // The old file makes the last check stricter: a failing run has to remove it, not merely
    // refrain from writing.
    std::ofstream(dir + "/ok.cpp") << "stale output of an earlier run";
    std::ofstream(dir + "/bad.rc") << "STRINGTABLE\nBEGIN\n 1 UNKNOWN\nEND\n";
    const RcRun run = RunRc("-o " + dir + "/ok.cpp " + dir + "/bad.rc");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(dir + "/bad.rc:3: error:"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir + "/ok.cpp"));
}

}  // namespace
