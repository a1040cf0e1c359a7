// The module's entry points: class registration, the dialog-editor exports
// and the refusals when memory is short.

#include <gtest/gtest.h>

#include <cstring>

#include "controls/vbrowse/tests/browser_fixture.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/testing_seams.h"
#include "platform/user/user.h"

namespace {

// Each test holds its own load of the module on top of the one the environment keeps, so
// FreeLibrary in TearDown does not unload the library for the tests that follow.
class Library : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(module_, HINSTANCE_ERROR);
    }
    void TearDown() override {
        // A countdown that was not used up would make an allocation or a lock fail in a later
        // test, so both are switched off here.
        SetAllocationFailureCountdown(0);
        SetLockFailureCountdown(0);
        FreeLibrary(module_);
    }
    template <typename Fn>
    Fn Export(const char* name) const {
        // Fn cannot be deduced and has to be named by the caller, and nothing checks it against
        // the real function. A name that is not exported gives null.
        return reinterpret_cast<Fn>(GetProcAddress(module_, name));
    }
    HINSTANCE module_ = 0;
};

TEST_F(Library, RegistersTheGlobalClassOnLoad) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(module_, VLB_CLASSNAME, &wc));
    EXPECT_EQ(wc.style, 0x400B);
    EXPECT_EQ(reinterpret_cast<FARPROC>(wc.lpfnWndProc), GetProcAddress(module_, "MAINWNDPROC"));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.hIcon, 0);
    EXPECT_EQ(wc.hCursor, LoadCursor(0, IDC_ARROW));
    // A class background given as a system colour is the colour's index plus one, so that index 0
    // is not taken for no brush.
    EXPECT_EQ(wc.hbrBackground, COLOR_WINDOW + 1);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
}

TEST_F(Library, InitialisesOncePerInstanceAndRefusesWhenTheClassCannotBeRegistered) {
    auto libMain = Export<LIBMAINPROC>("LIBMAIN");
    ASSERT_NE(libMain, nullptr);
    char noCommandLine[1] = {};
    EXPECT_EQ(libMain(module_, module_, 0, noCommandLine), 1);  // already registered
    // Another instance cannot register the same global class: the load is refused.
    HINSTANCE other = GetProgramInstance();
    EXPECT_EQ(libMain(other, other, 0, noCommandLine), 0);
}

TEST_F(Library, InformationBlockHasTheEditorLayout) {
    HGLOBAL block = Export<VLBINFOPROC>("BORDLG_VLISTBOXINFO")();
    ASSERT_NE(block, 0);
    EXPECT_EQ(GlobalSize(block), 512u);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);  // handed over unlocked
    auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // Words are stored low byte first: 100 is the bytes 0x64, 0x00.
    auto word = [&](int at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    auto text = [&](int at) { return std::string(reinterpret_cast<const char*>(bytes + at)); };
    EXPECT_EQ(word(0), 100u);
    EXPECT_EQ(word(2), 1u);
    EXPECT_EQ(text(4), "bordlg_VLISTBOX");
    EXPECT_EQ(text(24), "QRT Mib Browser ListBox Custom Control");
    EXPECT_EQ(word(128), 0u);
    EXPECT_EQ(word(130), 50u);
    EXPECT_EQ(word(132), 50u);
    // The 32-bit value lies in two words, the low half at 134 and the high half at 136: 0x4000 <<
    // 16 gives 0x40000000.
    EXPECT_EQ(word(134) | (word(136) << 16), 0x40000000u);
    EXPECT_EQ(text(138), "bordlg_VLISTBOX");
    // Everything past the texts and the first type is zero.
    for (int at : {20, 23, 62, 117, 118, 127, 153, 159, 160, 300, 511}) {
        // The first text has 15 characters from offset 4 and its terminator at 19, so 20 is the
        // first spare byte. Offsets 62 and 153 are themselves the terminators of the texts at 24
        // and 138.
        EXPECT_EQ(bytes[at], 0) << "byte " << at;
    }
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(Library, InformationBlockFailsCleanlyWhenMemoryIsShort) {
    auto info = Export<VLBINFOPROC>("BORDLG_VLISTBOXINFO");
    int blocks = GlobalBlocksInUse();
    // A countdown of 1 makes the very next call fail. Here the allocation fails; in the second
    // round it succeeds and the lock fails, so there is a block to give back.
    SetAllocationFailureCountdown(1);
    EXPECT_EQ(info(), 0);
    SetLockFailureCountdown(1);
    EXPECT_EQ(info(), 0);
    EXPECT_EQ(GlobalBlocksInUse(), blocks);  // the block that could not be locked is freed
}

TEST_F(Library, StyleAndFlagsFunctionsDoNothingVisible) {
    EXPECT_EQ(Export<VLBSTYLEPROC>("BORDLG_VLISTBOXSTYLE")(0, 0x1234, nullptr, nullptr), 0x1234);
    auto flags = Export<VLBFLAGSPROC>("BORDLG_VLISTBOXFLAGS");
    // Filled with x so that the test can tell an emptied buffer from one left alone.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(flags(0x50000000u & 0xFFFF, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    char untouched[4] = "abc";
    EXPECT_EQ(flags(0, untouched, 0), 0);  // no room: nothing is written
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(flags(0, nullptr, 10), 0);
}

TEST_F(Library, ControlIsRefusedWhenItsStateCannotBeKept) {
    int blocks = GlobalBlocksInUse();
    SetAllocationFailureCountdown(1);
    HWND hwnd = CreateWindow(VLB_CLASSNAME, "", WS_POPUP, 0, 0, 200, 150, 0, 0,
                             GetProgramInstance(), nullptr);
    // Creation itself fails, so no window is left behind that would run without its state.
    EXPECT_EQ(hwnd, 0);
    EXPECT_EQ(GlobalBlocksInUse(), blocks);
}

TEST_F(Library, ControlWithoutOwnerKeepsOneStateBlockAndFreesIt) {
    int blocks = GlobalBlocksInUse();
    // No parent: no font to copy and nobody to answer, so the page stays empty.
    HWND hwnd = CreateWindow(VLB_CLASSNAME, "", WS_POPUP, 0, 0, 200, 150, 0, 0,
                             GetProgramInstance(), nullptr);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(GlobalBlocksInUse(), blocks + 1);
    // The reset reports 1 even though nobody answers and no line is added.
    EXPECT_EQ(SendMessage(hwnd, VLB_RESET, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessage(hwnd, VLB_IDLIST, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, VLB_IDSCROLL)));
    DestroyWindow(hwnd);
    // The state block goes with the window, so the count is back to its start as soon as
    // DestroyWindow returns.
    EXPECT_EQ(GlobalBlocksInUse(), blocks);
}

}  // namespace
