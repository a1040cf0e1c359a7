// The command lines of the suite's programs: an option that takes a value
// refuses another option in its place, with exit code 2 and the reason, and
// nothing named after the option is ever made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome Execute(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        r.out += buf;
    }
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct Case {
    const char* program;
    const char* arguments;
};

const Case kCases[] = {
    {CORVANE_PROGRAM, "--store --seed"},
    {CORVANE_PROGRAM, "--store=--seed"},
    {CORVANE_PROGRAM, "--screenshot --store x"},
    {CORVANE_PROGRAM, "report --store --format"},
    {CORVANE_PROGRAM, "report --product --workstation x"},
    {CORVANE_PROGRAM, "report -o --by-workstation"},
    {CORVANE_PROGRAM, "import --store --x a.kvd"},
    {CORVANE_PROGRAM, "import --store=-x a.kvd"},
    {SEED_PROGRAM, "--store --help"},
    {COLLECT_PROGRAM, "-o --name x ."},
    {COLLECT_PROGRAM, "--name --key 0011223344556677 -o a.kvd ."},
    {COLLECT_PROGRAM, "--key -o a.kvd ."},
    {COLLECT_PROGRAM, "--drive -D -o a.kvd ."},
    {MIBVIEW_PROGRAM, "--mib --open 1"},
    {MIBVIEW_PROGRAM, "--smi -x --root y"},
    {MIBVIEW_PROGRAM, "--smi x --root -y"},
    {MIBVIEW_PROGRAM, "--open -1"},
    {MIBVIEW_PROGRAM, "--screenshot --mib x"},
};

TEST(CommandLine, AnOptionIsNeverTakenForAValue) {
    char folder[] = "/tmp/corvane_command_line_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path work = folder;
    const std::filesystem::path data = work / "data";
    const std::filesystem::path cwd = work / "cwd";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(cwd);
    for (const Case& c : kCases) {
        std::string command = "cd " + cwd.string() + " && XDG_DATA_HOME=" + data.string() +
                              " CORVANE_DISPLAY=headless " + c.program + " " + c.arguments;
        SCOPED_TRACE(command);
        Outcome r = Execute(command);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("wants a value, not the option '-"), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(cwd));
        EXPECT_TRUE(std::filesystem::is_empty(data));
    }
    std::filesystem::remove_all(work);
}

// A value that only begins like an option is still taken once written as a
// path: the refusal says how, and that way works.
TEST(CommandLine, APathThatBeginsWithADashIsWrittenWithDotSlash) {
    char folder[] = "/tmp/corvane_command_line_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path work = folder;
    std::filesystem::create_directories(work / "tree");
    std::string collect =
        "cd " + work.string() + " && " + COLLECT_PROGRAM + " --name WS --key 0011223344556677 -o ";
    Outcome refused = Execute(collect + "-out.kvd tree");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find("written ./-out.kvd"), std::string::npos) << refused.out;
    Outcome taken = Execute(collect + "./-out.kvd tree");
    EXPECT_EQ(taken.status, 0) << taken.out;
    EXPECT_TRUE(std::filesystem::exists(work / "-out.kvd"));
    std::filesystem::remove_all(work);
}

}  // namespace
