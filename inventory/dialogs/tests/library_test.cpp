// Loading invmaint: the two libraries its templates need are loaded by name,
// a missing one is reported once by a message box, and the library loads all
// the same.

#include <gtest/gtest.h>

#include "inventory/dialogs/tests/partial_module_directory.h"
#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace {

TEST(InvmaintLibrary, LoadsBwccAndVbrowseWithoutComplaint) {
    wintest::UiRecord ui;
    HINSTANCE lib = LoadLibrary("INVMAINT.DLL");
    ASSERT_GE(lib, HINSTANCE_ERROR);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_NE(GetProcAddress(lib, "WEP"), nullptr);
    FreeLibrary(lib);
}

TEST(InvmaintLibrary, MissingVbrowseIsReportedOnceAndTheLibraryStillLoads) {
    PartialModuleDirectory dir({"invmaint.so", "bwcc.so"});
    wintest::UiRecord ui;
    wintest::Script script;
    script.Answer(IDOK);
    HINSTANCE lib = wintest::RunScript(script, [] { return LoadLibrary("INVMAINT.DLL"); });
    ASSERT_GE(lib, HINSTANCE_ERROR);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].caption, "Cannot Load VBROWSE.DLL");
    EXPECT_EQ(ui.boxes()[0].text, "Error");
    EXPECT_EQ(ui.boxes()[0].style & 0x0F, MB_OK);
    // Without the list control the lists cannot be created: the entry
    // points answer -1 and show nothing.
    using MAINTPROC = INT16 (*)(HWND, HANDLE);
    for (const char* name : {"MAINTPROD", "MAINTVEND"}) {
        auto proc = reinterpret_cast<MAINTPROC>(GetProcAddress(lib, name));
        ASSERT_NE(proc, nullptr) << name;
        EXPECT_EQ(proc(0, 1), -1) << name;
    }
    EXPECT_EQ(ui.boxes().size(), 1u);
    FreeLibrary(lib);
}

TEST(InvmaintLibrary, BothLibrariesMissingGiveTwoBoxesInLoadOrder) {
    PartialModuleDirectory dir({"invmaint.so"});
    wintest::UiRecord ui;
    wintest::Script script;
    script.Answer(IDOK).Answer(IDOK);
    HINSTANCE lib = wintest::RunScript(script, [] { return LoadLibrary("INVMAINT.DLL"); });
    ASSERT_GE(lib, HINSTANCE_ERROR);
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].caption, "Cannot Load BWCC.DLL");
    EXPECT_EQ(ui.boxes()[1].caption, "Cannot Load VBROWSE.DLL");
    FreeLibrary(lib);
}

}  // namespace
