// A freed module takes its windows and classes with it.
#include <cstdlib>

#include "test_windows.h"

using namespace usertest;

namespace {

TEST_F(WindowTest, FreeingAModuleDestroysItsWindowsAndDropsItsClasses) {
    setenv("CORVANE_MODULE_DIR", USER_TEST_MODULE_DIR, 1);
    for (int round = 0; round < 2; ++round) {  // and it can be loaded again
        SCOPED_TRACE(round);
        HINSTANCE lib = LoadLibrary("CLASSMOD.DLL");
        ASSERT_GE(lib, 32);
        WNDCLASS wc;
        ASSERT_TRUE(GetClassInfo(0, "ModuleClass", &wc));
        HWND w = CreateWindow("ModuleClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, lib, nullptr);
        ASSERT_TRUE(w);
        EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 77);
        FreeLibrary(lib);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_FALSE(GetClassInfo(0, "ModuleClass", &wc));
    }
}

}  // namespace
