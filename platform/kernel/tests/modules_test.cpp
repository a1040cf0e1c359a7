// Module loading with real shared objects: the test modules ktest, kinner
// and kfail are built into their own module folder.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog_reader.h"
#include "platform/windows.h"

namespace {

// Loads small shared objects through LoadLibrary and follows them from start-up to unloading. Proc
// fetches their exports and Mapped asks the dynamic linker whether an object is still in the
// process, which checks the unloading independently of the module calls. SetUp sets the module
// folder again before each test, since one test points it elsewhere. Module state belongs to the
// process, so a test must release ktest as often as it loaded it, or later usage counts would be
// off.
class Modules : public ::testing::Test {
  protected:
    void SetUp() override { setenv("CORVANE_MODULE_DIR", KERNEL_TEST_MODULE_DIR, 1); }
};

// Copies the bits of the pointer instead of casting between function types. Nothing checks Fn
// against the export, so it must be a pointer type with the export's exact signature; an unknown
// name gives null.
template <typename Fn>
Fn Proc(HINSTANCE h, const char* name) {
    FARPROC p = GetProcAddress(h, name);
    Fn fn = nullptr;
    std::memcpy(&fn, &p, sizeof fn);
    return fn;
}

// RTLD_NOLOAD gives a handle only if the object is already loaded, but that handle counts as a
// reference. Without the dlclose, the check itself would keep the module mapped.
bool Mapped(const char* file) {
    const std::string path = std::string(KERNEL_TEST_MODULE_DIR) + "/" + file;
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (dl != nullptr) {
        dlclose(dl);
    }
    return dl != nullptr;
}

TEST_F(Modules, MissingModulesGiveAnErrorBelow32) {
    for (const char* name : {"NOSUCH.DLL", "", "..", "C:\\WINDOWS\\"}) {
        EXPECT_LT(LoadLibrary(name), HINSTANCE_ERROR) << name;
    }
    EXPECT_LT(LoadLibrary(nullptr), HINSTANCE_ERROR);
    // The same module is missing when the module directory is elsewhere.
    setenv("CORVANE_MODULE_DIR", "/nonexistent", 1);
    // The change has to take effect at the next load, without a restart.
    EXPECT_EQ(LoadLibrary("KTEST.DLL"), LOADERR_FILE_NOT_FOUND);
}

TEST_F(Modules, LoadByDosNameRunsLibMainWithTheInstance) {
    HINSTANCE h = LoadLibrary("KTEST.DLL");
    ASSERT_GE(h, HINSTANCE_ERROR);
    EXPECT_EQ(Proc<HINSTANCE (*)()>(h, "KTEST_INSTANCE")(), h);
    // The first export returns what LIBMAIN was given, the second looks up the address of a
    // variable inside the module; both must name the same instance.
    EXPECT_EQ(Proc<HINSTANCE (*)()>(h, "KTEST_OWNINSTANCE")(), h);
    EXPECT_EQ(GetProcAddress(h, "NO_SUCH_EXPORT"), nullptr);
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(2)), nullptr);  // exports are by name
    EXPECT_EQ(GetModuleHandle("ktest"), h);
    EXPECT_EQ(GetModuleHandle("c:\\corvane\\KTest.dll"), h);

    // LIBMAIN loaded KINNER.DLL for itself.
    HINSTANCE inner = GetModuleHandle("KINNER");
    ASSERT_GE(inner, HINSTANCE_ERROR);
    EXPECT_EQ(Proc<int (*)()>(inner, "KINNER_ANSWER")(), 42);

    char path[512];
    const int n = GetModuleFileName(h, path, sizeof path);
    EXPECT_GT(n, 0);
    EXPECT_NE(std::string(path).find("ktest.so"), std::string::npos);
    char cut[5];
    // Five bytes hold four characters and the null, and the result does not count the null.
    EXPECT_EQ(GetModuleFileName(h, cut, sizeof cut), 4);
    EXPECT_EQ(strlen(cut), 4u);
    FreeLibrary(h);
}

TEST_F(Modules, UsageCountsAndExitProcedureOnTheLastRelease) {
    // The module increments this through a pointer during the last FreeLibrary, so it must live
    // until then.
    int wepCalls = 0;
    HINSTANCE h = LoadLibrary("ktest.dll");
    ASSERT_GE(h, HINSTANCE_ERROR);
    EXPECT_EQ(LoadLibrary("KTEST"), h);
    EXPECT_EQ(GetModuleUsage(h), 2);
    Proc<void (*)(int*)>(h, "KTEST_WATCHWEP")(&wepCalls);

    FreeLibrary(h);
    EXPECT_EQ(wepCalls, 0);
    EXPECT_EQ(GetModuleUsage(h), 1);
    FreeLibrary(h);
    EXPECT_EQ(wepCalls, 1);
    EXPECT_EQ(GetModuleUsage(h), 0);
    EXPECT_FALSE(Mapped("ktest.so"));
    // WEP freed the module LIBMAIN had loaded.
    EXPECT_EQ(GetModuleHandle("KINNER"), 0);
    EXPECT_FALSE(Mapped("kinner.so"));
    FreeLibrary(h);  // a stale handle is ignored
    EXPECT_EQ(GetProcAddress(h, "KTEST_INSTANCE"), nullptr);
}

TEST_F(Modules, FailedInitialisationUnloadsTheModule) {
    // The second round shows that the first failure left nothing behind that would change the
    // outcome.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(LoadLibrary("KFAIL.DLL"), LOADERR_INIT_FAILED);
        EXPECT_EQ(GetModuleHandle("KFAIL"), 0);
        EXPECT_FALSE(Mapped("kfail.so"));
    }
}

TEST_F(Modules, EachInstanceReachesItsOwnResources) {
    HINSTANCE h = LoadLibrary("KTEST.DLL");
    ASSERT_GE(h, HINSTANCE_ERROR);
    char buf[64];
    EXPECT_GT(LoadString(h, 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "string of the test module");
    // The same number finds nothing in the program, so the lookup does not spill over between
    // instances.
    EXPECT_EQ(LoadString(GetProgramInstance(), 1, buf, sizeof buf), 0);

    HRSRC found = FindResource(h, "testdlg", RT_DIALOG);
    ASSERT_NE(found, 0);
    HGLOBAL loaded = LoadResource(h, found);
    const auto* p = static_cast<const unsigned char*>(LockResource(loaded));
    // The size must be exact, as the reader throws if bytes remain after the last item.
    const ReadDialog d = TemplateReader(p, SizeofResource(h, found)).Read();
    EXPECT_EQ(d.caption, "module dialog");
    EXPECT_TRUE(d.items.empty());
    UnlockResource(loaded);
    // Freeing the library releases what it still had loaded.
    FreeLibrary(h);
    EXPECT_EQ(GlobalSize(loaded), 0u);
    EXPECT_EQ(FindResource(h, "testdlg", RT_DIALOG), 0);
}

TEST_F(Modules, TheProgramHasAnInstanceAndExports) {
    HINSTANCE program = GetProgramInstance();
    EXPECT_GE(program, HINSTANCE_ERROR);
    // Static, so that its address lies in the program's own image; a local on the stack would
    // belong to no module.
    static int anchor;
    EXPECT_EQ(GetInstanceOfAddress(&anchor), program);
    EXPECT_EQ(GetModuleUsage(program), 1);
    FreeLibrary(program);  // the program cannot be unloaded
    EXPECT_EQ(GetModuleUsage(program), 1);
    char path[512];
    EXPECT_GT(GetModuleFileName(program, path, sizeof path), 0);
    // The kernel library itself is a start-up object with its own instance.
    HINSTANCE kernel = GetInstanceOfAddress(reinterpret_cast<const void*>(&GlobalAlloc));
    EXPECT_GE(kernel, HINSTANCE_ERROR);
    EXPECT_NE(kernel, program);
    EXPECT_EQ(GetInstanceOfAddress(reinterpret_cast<const void*>(&LocalAlloc)), kernel);
}

}  // namespace
