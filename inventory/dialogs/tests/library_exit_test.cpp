// invmaint's library entry seen from the windows around it: a load error is
// reported in a box owned by the window that has the focus, and unloading
// invmaint frees both libraries it loaded.

#include <gtest/gtest.h>

#include "inventory/dialogs/tests/partial_module_directory.h"
#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace {

TEST(InvmaintLibraryExit, ALoadErrorBoxIsOwnedByTheFocusWindow) {
    PartialModuleDirectory dir({"invmaint.so", "bwcc.so"});  // no vbrowse.so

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
