// corvane-seed as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "suite/sampledata/sample_tables.h"

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means that no exit code was obtained: the pipe could not be opened, or the
// command did not end by exiting.
struct Outcome {
    int exitCode;
    std::string output;  // stdout and stderr
};

// Runs the program with `arguments` after `environment` settings (NAME='value' ...).
Outcome RunSeed(const std::string& arguments, const std::string& environment = "") {
    // The settings stand before the program name, so the shell applies them to this one command
    // and the test's own environment stays as it was. popen captures stdout only, hence 2>&1.
    std::string command =
        environment + " " + std::string(CORVANE_SEED_PROGRAM) + " " + arguments + " 2>&1";
    Outcome run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    // Reads to end of file before pclose, so the program can finish writing. A line longer than
    // 511 characters arrives in pieces that the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The process id in the folder name keeps test processes that run at the same time apart, and
// TearDown empties the ground for the next test of this process.
class SampleSeedProgram : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("sample_seed_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(SampleSeedProgram, SeedsOnceAndThenLeavesTheStoreAlone) {
    // The single quotes keep the shell from splitting or expanding the path.
    std::string store = "--store 'sqlite:" + (folder_ / "inventory.db").string() + "'";
    Outcome first = RunSeed(store);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find(std::to_string(sampledata::PRODUCT_COUNT) + " products"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find(std::to_string(sampledata::VENDOR_COUNT) + " vendors"),
              std::string::npos)
        << first.output;
    // Same store text as before, so this run finds the products of the first. Finding them still
    // counts as success.
    Outcome second = RunSeed(store);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("nothing was added"), std::string::npos) << second.output;
}

TEST_F(SampleSeedProgram, DefaultStoreIsTheConsolesUnderXdgDataHome) {
    Outcome run = RunSeed("", "XDG_DATA_HOME='" + folder_.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    fs::path store = folder_ / "corvane" / "inventory.db";
    EXPECT_TRUE(fs::exists(store)) << run.output;
    EXPECT_NE(run.output.find(store.string()), std::string::npos) << run.output;
}

TEST_F(SampleSeedProgram, HelpAndErrors) {
    Outcome help = RunSeed("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--store"), std::string::npos) << help.output;
    Outcome unknown = RunSeed("--frobnicate");
    EXPECT_NE(unknown.exitCode, 0);
    // Nothing creates the folder "missing", so the database file cannot be created in it.
    Outcome unopenable =
        RunSeed("--store 'sqlite:" + (folder_ / "missing" / "x.db").string() + "'");
    EXPECT_EQ(unopenable.exitCode, 1);
    EXPECT_NE(unopenable.output.find("cannot open the store"), std::string::npos)
        << unopenable.output;
}

}  // namespace
