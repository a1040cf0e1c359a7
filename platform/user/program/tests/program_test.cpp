// The plumbing of window programs: the demos' command line, the message
// loops, scripted steps run from a loop's idle time, and the picture of a
// window on the headless screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/program/demo_startup.h"
#include "platform/user/program/message_loop.h"
#include "platform/user/program/scripted_drive.h"
#include "platform/user/program/window_picture.h"
#include "platform/user/user.h"

namespace {

// Writes to the stream the parser picks, which lets the tests tell help on stdout from errors on
// stderr.
void Usage(std::FILE* out) {
    std::fputs("usage: demo [--count N] [--screenshot FILE]\n", out);
}

// What one parse left behind. Both streams are kept apart, so that a test can check that one of
// them stayed silent.
struct Parsed {
    std::optional<int> exit;
    std::string screenshot;
    std::string count;
    std::string out;
    std::string err;
};

// Runs the parser as main would. "demo" goes in at index 0, which the parser skips, so a single
// "--help" makes an argc of 2.
Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "demo");
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (const char* a : args) {
        // The parser takes char** but only reads the strings; the literals behind these pointers
        // must never be written to.
        argv.push_back(const_cast<char*>(a));
    }
    Parsed p;
    // Refuses just the value "bad", with its own message on stderr, so a case can tell a refused
    // value from a missing one. It holds p by reference, and p outlives the parse.
    const program::ValueOption count{"--count", [&p](const char* value) {
                                         if (std::string(value) == "bad") {
                                             std::fputs("demo: --count wants a number\n", stderr);
                                             return false;
                                         }
                                         p.count = value;
                                         return true;
                                     }};
    // GoogleTest allows one capture per stream at a time, so both are read back before the next
    // parse starts its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.exit = program::ParseDemoCommandLine(static_cast<int>(argv.size()), argv.data(), "demo",
                                           Usage, {count}, p.screenshot);
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

TEST(DemoCommandLine, TakesTheScreenshotAndTheDemosOwnOptions) {
    const Parsed p = Parse({"--count", "12", "--screenshot", "a.png"});
    EXPECT_FALSE(p.exit.has_value());
    EXPECT_EQ(p.count, "12");
    EXPECT_EQ(p.screenshot, "a.png");
    EXPECT_EQ(p.out + p.err, "");
}

// Compares the exit code and the exact text of both streams. With "--count 1 -h" the help still
// ends the run after a value was taken; "--count bad" prints no usage, because the option has
// already spoken; "--screenshot --count 1" fails on the first argument, since the next one begins
// with "-".
TEST(DemoCommandLine, EndsWithHelpOrAnError) {
    const char* usage = "usage: demo [--count N] [--screenshot FILE]\n";
    struct Case {
        std::vector<const char*> args;
        int exit;
        std::string out, err;
    } cases[] = {
        {{"--count", "1", "-h"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"--bogus"},
         2,
         "",
         std::string("demo: unknown or incomplete option '--bogus'\n\n") + usage},
        {{"--screenshot"},
         2,
         "",
         std::string("demo: unknown or incomplete option '--screenshot'\n\n") + usage},
        {{"--count"},
         2,
         "",
         std::string("demo: unknown or incomplete option '--count'\n\n") + usage},
        {{"--count", "bad"}, 2, "", "demo: --count wants a number\n"},
        {{"--screenshot", "--count", "1"},
         2,
         "",
         std::string("demo: unknown or incomplete option '--screenshot'\n\n") + usage},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        // Names the case in a failure by its first argument, so a case needs at least one.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(p.exit, c.exit);
        EXPECT_EQ(p.out, c.out);
        EXPECT_EQ(p.err, c.err);
    }
}

TEST(DemoLibrary, MissingLibraryIsNamedWithItsFolder) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(program::LoadDemoLibrary("demo", "NOSUCH.DLL"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the error number open.
    EXPECT_EQ(err.rfind("demo: cannot load NOSUCH.DLL from " + ModuleDirectory() + " (error ", 0),
              0u)
        << err;
}

// Scripted steps run in order from the loop's idle time; the loop ends with
// the quit message's code and leaves nothing waiting behind it.
TEST(ScriptedDrive, StepsRunInOrderInsideTheMessageLoop) {
    std::string ran;
    // The first two steps record their order in the string, and the third ends the loop with 7,
    // which RunMessageLoop hands back.
    program::DriveWithSteps({[&] { ran += 'a'; }, [&] { ran += 'b'; }, [] { PostQuitMessage(7); }});
    EXPECT_EQ(program::RunMessageLoop(), 7);
    // The idle handler outlasts the loop, so it is removed here; otherwise it would stay set for
    // the tests that follow.
    program::StopDriving();
    EXPECT_EQ(ran, "ab");
    // This quit message is there for the drain to take out. Were it left in the queue, the
    // PeekMessage below would find it.
    PostQuitMessage(0);
    program::DrainMessages();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(WindowPicture, WritesTheScreenAndDestroysTheWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetProgramInstance();
    // A class brush may be a system colour index plus 1; the added 1 keeps index 0 from reading as
    // no brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ProgramTestWindow";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("ProgramTestWindow", "Picture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                             10, 200, 100, 0, 0, GetProgramInstance(), nullptr);
    ASSERT_NE(hwnd, 0);
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("program_test_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(program::WritePictureOf(hwnd, path.c_str()));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);

    // The first window is gone by now, so the failing case needs its own; the class registered
    // above serves again.
    HWND other = CreateWindow("ProgramTestWindow", "Picture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                              10, 200, 100, 0, 0, GetProgramInstance(), nullptr);
    // The folder is missing, so the write fails, yet the window must go all the same. The capture
    // keeps the expected complaint out of the test's output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(program::WritePictureOf(other, "/nonexistent/folder/p.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(IsWindow(other));
}

}  // namespace
