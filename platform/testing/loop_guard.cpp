// A test that leaves a message loop waiting with no script to feed it fails
// at once instead of hanging, and each test starts with loops that run.
#include <gtest/gtest.h>

#include "platform/testing/script.h"
#include "platform/user/hooks.h"

namespace wintest {
namespace {

bool Guard(bool mayBlock) {
    if (!mayBlock) {
        return false;
    }
    ADD_FAILURE() << "a message loop waits for input and no script runs (modal depth "
                  << user::ModalDepth() << ")\nwindows:\n"
                  << user::DescribeWindowTree();
    user::AbortMessageLoops();
    return true;
}

class LoopReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        user::ResumeMessageLoops();
        InstallLoopGuard();
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LoopReset);
    InstallLoopGuard();
    return true;
}();

}  // namespace

void InstallLoopGuard() {
    user::SetIdleHandler(Guard);
}

}  // namespace wintest
