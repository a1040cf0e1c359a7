// The script runner against the window system's own loops.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/harness.h"

namespace {

// A program's main loop, ended by the quit the script posts.
int RunMainLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

TEST(ScriptRunnerTest, PumpInsideAStepTakesNoFurtherSteps) {
    std::string order;
    wintest::Script script;
    script
        .Do([&] {
            order += "a";
            wintest::PumpMessages();
            order += "b";
        })
        .Do([&] { order += "c"; })
        .Do([] { PostQuitMessage(7); });
    EXPECT_EQ(wintest::RunScript(script, RunMainLoop), 7);
    EXPECT_EQ(order, "abc");
}

TEST(ScriptRunnerTest, PumpLeavesTheQuitForTheProgramsLoop) {
    wintest::Script script;
    script.Do([] {
        PostQuitMessage(3);
        wintest::PumpMessages();
    });
    EXPECT_EQ(wintest::RunScript(script, RunMainLoop), 3);
}

// A step that opens a modal loop still hands the next steps to that loop.
TEST(ScriptRunnerTest, ModalLoopOpenedByAStepTakesTheNextSteps) {
    int answer = 0;
    wintest::Script script;
    script.Do([&] { answer = MessageBox(0, "Proceed?", "Corvane", MB_OKCANCEL); })
        .Answer(IDCANCEL)
        .Do([] { PostQuitMessage(0); });
    wintest::RunScript(script, RunMainLoop);
    EXPECT_EQ(answer, IDCANCEL);
}

}  // namespace
