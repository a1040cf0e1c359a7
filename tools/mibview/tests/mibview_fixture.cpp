/*
 * Drives the real dialog with scripted mouse clicks and copies its list out for comparison. A test
 * calls UseMib first, then queues steps, then calls Run, which opens the dialog and carries the
 * steps out. List, Lines and Records look the list box up through the harness each time, so they
 * work only while the dialog is open. The two DLLs are loaded once for the whole test program, not
 * for each test.
 */
#include "tools/mibview/tests/mibview_fixture.h"

#include <cstring>
#include <memory>

#include "platform/bwcc/bwcc.h"

namespace mibtest {
namespace {

// BWCC for "bordlg" and "BorBtn", UTILW for "CustomDateTime", as the program
// has them at start.
class ModuleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        BWCCGetVersion();
        utilw_ = LoadLibrary("UTILW.DLL");
        ASSERT_GE(utilw_, HINSTANCE_ERROR) << "UTILW.DLL from " << ModuleDirectory();
    }
    void TearDown() override { FreeLibrary(utilw_); }

  private:
    HINSTANCE utilw_ = 0;
};

// Registered while globals are initialised, so it is in place before the tests start. GoogleTest
// owns the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

POINT LinePoint(int index) {
    HWND list = MibViewTest::List();
    auto top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    auto height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(index, top) << "line " << index << " is above the list's page";
    return wintest::ScreenPointIn(list, 20, (index - top) * height + height / 2);
}

}  // namespace

void MibViewTest::TearDown() {
    MibClose();
    wintest::DestroyAllWindows();
}

// May be called again in one test; the new file then takes the place of the former one.
void MibViewTest::UseMib(const std::string& text) {
    file_ = std::make_unique<MibFile>(text);
    char error[256];
    ASSERT_EQ(MibOpen(file_->path().c_str(), error, sizeof error), MIB_OK) << error;
}

int MibViewTest::Run(wintest::Script script) {
    return wintest::RunScript(std::move(script), [] {
        return DialogBox(GetProgramInstance(), "MIBVIEW", 0, MIBVIEWDialog);
    });
}

HWND MibViewTest::List() {
    return wintest::Control(IDC_MIBLIST);
}

std::vector<std::string> MibViewTest::Lines() {
    std::vector<std::string> lines;
    HWND list = List();
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes; it lands on the
        // string's own terminator.
        std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)), '\0');
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text);
    }
    return lines;
}

std::vector<std::array<BYTE, sizeof(_MibItemData)>> MibViewTest::Records() {
    std::vector<std::array<BYTE, sizeof(_MibItemData)>> records;
    HWND list = List();
    auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The item data is a local memory handle, so it is locked for the copy and unlocked after
        // it. The copy stays valid when the dialog later changes or frees the record.
        auto block = static_cast<HLOCAL>(SendMessage(list, LB_GETITEMDATA, i, 0));
        std::array<BYTE, sizeof(_MibItemData)> bytes{};
        const char* record = LocalLock(block);
        EXPECT_NE(record, nullptr) << "line " << i << " has a record";
        if (record) {
            std::memcpy(bytes.data(), record, bytes.size());
            LocalUnlock(block);
        }
        records.push_back(bytes);
    }
    return records;
}

void MibViewTest::DoubleClickLine(wintest::Script& script, int index) {
    // The point is worked out when the step runs, because earlier steps may have scrolled the
    // list.
    script.Do([index] {
        POINT p = LinePoint(index);
        wintest::InjectClick(p);
        wintest::InjectClick(p);
    });
}

void MibViewTest::ClickLine(wintest::Script& script, int index) {
    script.Do([index] { wintest::InjectClick(LinePoint(index)); });
}

}  // namespace mibtest
