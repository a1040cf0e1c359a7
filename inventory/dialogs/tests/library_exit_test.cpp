// invmaint's library entry seen from the windows around it: a load error is
// reported in a box owned by the window that has the focus, and unloading
// invmaint frees both libraries it loaded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace fs = std::filesystem;

namespace {

TEST(InvmaintLibraryExit, ALoadErrorBoxIsOwnedByTheFocusWindow) {
    // A module directory without vbrowse.so.
    fs::path built = ::ModuleDirectory();
    fs::path dir = fs::temp_directory_path() / ("invmaint-exit-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* module : {"invmaint.so", "bwcc.so"}) {
        fs::create_symlink(built / module, dir / module);
    }
    setenv("CORVANE_MODULE_DIR", dir.c_str(), 1);

    HWND frame = CreateWindow("STATIC", "Console", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 300,
                              200, 0, 0, 0, nullptr);
    // The focus is on a control inside the frame, not on the frame itself.
    HWND field = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, frame,
                              0, 0, nullptr);
    ASSERT_NE(field, 0);
    SetFocus(field);
    ASSERT_EQ(GetFocus(), field);

    wintest::UiRecord ui;
    wintest::Script script;
    script.Answer(IDOK);
    HINSTANCE lib = wintest::RunScript(script, [] { return LoadLibrary("INVMAINT.DLL"); });
    ASSERT_GE(lib, HINSTANCE_ERROR);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].caption, "Cannot Load VBROWSE.DLL");
    EXPECT_EQ(ui.boxes()[0].owner, field);
    FreeLibrary(lib);
    DestroyWindow(frame);
    setenv("CORVANE_MODULE_DIR", built.c_str(), 1);
    fs::remove_all(dir);
}

TEST(InvmaintLibraryExit, UnloadingFreesBothLibrariesItLoaded) {
    HINSTANCE lib = LoadLibrary("INVMAINT.DLL");
    ASSERT_GE(lib, HINSTANCE_ERROR);
    EXPECT_NE(GetModuleHandle("BWCC"), 0);
    EXPECT_NE(GetModuleHandle("VBROWSE"), 0);
    FreeLibrary(lib);
    EXPECT_EQ(GetModuleHandle("INVMAINT"), 0);
    EXPECT_EQ(GetModuleHandle("BWCC"), 0);
    EXPECT_EQ(GetModuleHandle("VBROWSE"), 0);
}

}  // namespace
