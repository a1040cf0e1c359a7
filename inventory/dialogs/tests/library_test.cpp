// Loading invmaint: the two libraries its templates need are loaded by name,
// a missing one is reported once by a message box, and the library loads all
// the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace fs = std::filesystem;

namespace {

// A module directory holding links to some of the built modules only.
class PartialModuleDirectory {
  public:
    explicit PartialModuleDirectory(std::initializer_list<const char*> modules)
        : built_(::ModuleDirectory()),
          path_(fs::temp_directory_path() / ("invmaint-modules-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
        for (const char* module : modules) {
            fs::create_symlink(built_ / module, path_ / module);
        }
        setenv("CORVANE_MODULE_DIR", path_.c_str(), 1);
    }
    ~PartialModuleDirectory() {
        setenv("CORVANE_MODULE_DIR", built_.c_str(), 1);
        fs::remove_all(path_);
    }

  private:
    fs::path built_;
    fs::path path_;
};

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
