// The module freed by its last user and loaded again, as happens when the
// library that loads it (invmaint) is itself unloaded and loaded again. This
// program holds no other reference to the module.

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/vbrowse/vbrowse.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

HWND MakeControl() {
    return CreateWindow(VLB_CLASSNAME, "", WS_POPUP, 0, 0, 200, 150, 0, 0, GetProgramInstance(),
                        nullptr);
}

TEST(Reload, ClassGoesWithTheModuleAndComesBackWithIt) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HINSTANCE module = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(module, HINSTANCE_ERROR);
        HWND control = MakeControl();
        ASSERT_NE(control, 0);
        DestroyWindow(control);
        FreeLibrary(module);
        // Nothing of the freed module may be reachable by class name.
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(module, VLB_CLASSNAME, &wc));
        EXPECT_EQ(MakeControl(), 0);
    }
}

LRESULT Squatter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(Reload, LoadIsRefusedWhenTheClassCannotBeRegistered) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    // Another module already owns a global class of that name.
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = Squatter;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = VLB_CLASSNAME;
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(LoadLibrary("VBROWSE.DLL"), LOADERR_INIT_FAILED);
    ASSERT_TRUE(UnregisterClass(VLB_CLASSNAME, GetProgramInstance()));
    HINSTANCE module = LoadLibrary("VBROWSE.DLL");
    EXPECT_GE(module, HINSTANCE_ERROR);
    FreeLibrary(module);
}

}  // namespace
