/*
 * Builds a real owner dialog with one virtual list box, so that tests act on live windows and read
 * results back from the control's children. The constructor fills the owner's items, opens the
 * dialog and looks up the control by id. Test input goes in as messages through Send or as
 * scripted mouse and keyboard steps through Drive, and the read functions query the child windows
 * afresh on each call. The module environment at the end must have loaded the control's library
 * before a Browser is constructed.
 */
#include "controls/vbrowse/tests/browser_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/bwcc/bwcc.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

Browser::Browser(std::vector<std::string> items, const char* templateName) {
    owner_.items = std::move(items);
    // The dialog gets the address of owner_, so the items must be in place first, and the object
    // must neither move nor be copied while the dialog is open.
    dialog_ = CreateDialogParam(GetProgramInstance(), templateName, 0, OwnerDialogProc,
                                reinterpret_cast<LPARAM>(&owner_));
    control_ = GetDlgItem(dialog_, kBrowserId);
}

Browser::~Browser() {
    // A script may already have closed the dialog, so the handle is checked before it is
    // destroyed.
    if (IsWindow(dialog_)) {
        DestroyWindow(dialog_);
    }
}

HWND Browser::edit() const {
    return GetDlgItem(control_, VLB_IDEDIT);
}
HWND Browser::list() const {
    return GetDlgItem(control_, VLB_IDLIST);
}
HWND Browser::scrollBar() const {
    return GetDlgItem(control_, VLB_IDSCROLL);
}

LRESULT Browser::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return SendMessage(control_, msg, wParam, lParam);
}

LRESULT Browser::FillFrom(int index) {
    // The fill asks for the following items with VLBN_GETNEXT, which continues from the owner's
    // cursor, so the cursor must stand on the same item as the record.
    owner_.cursor = index;
    VLBITEM item{};
    std::snprintf(item.text, sizeof item.text, "%s", owner_.items[index].c_str());
    item.data = SortedListOwner::kFirstData + static_cast<DWORD>(index);
    return Send(VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&item));
}

void Browser::Drive(wintest::Script script) const {
    SetActiveWindow(dialog_);
    wintest::ScriptRunner runner(std::move(script));
    while (!runner.finished() && !runner.failed()) {
        wintest::PumpMessages();
    }
    wintest::PumpMessages();
}

int Browser::LineY(int index) const {
    auto height = static_cast<int>(SendMessage(list(), LB_GETITEMHEIGHT, 0, 0));
    return index * height + height / 2;
}

std::vector<std::string> Browser::Lines() const {
    std::vector<std::string> lines;
    auto count = static_cast<int>(SendMessage(list(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string line(static_cast<std::size_t>(SendMessage(list(), LB_GETTEXTLEN, i, 0)), '\0');
        // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT writes, hence the extra
        // byte.
        std::vector<char> buffer(line.size() + 1);
        SendMessage(list(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        lines.emplace_back(buffer.data());
    }
    return lines;
}

std::vector<DWORD> Browser::LineData() const {
    std::vector<DWORD> data;
    auto count = static_cast<int>(SendMessage(list(), LB_GETCOUNT, 0, 0));
    data.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        data.push_back(static_cast<DWORD>(SendMessage(list(), LB_GETITEMDATA, i, 0)));
    }
    return data;
}

int Browser::Selected() const {
    return static_cast<int>(SendMessage(list(), LB_GETCURSEL, 0, 0));
}

std::string Browser::EditText() const {
    char text[256] = {};
    GetWindowText(edit(), text, sizeof text);
    return text;
}

int Browser::Thumb() const {
    return GetScrollPos(scrollBar(), SB_CTL);
}

bool Browser::ScrollEnabled() const {
    return IsWindowEnabled(scrollBar()) != 0;
}

std::vector<std::string> Slice(const std::vector<std::string>& items, int first, int count) {
    return {items.begin() + first, items.begin() + first + count};
}

int PageLines() {
    // Measured on the first call, not during static initialisation, because the window class
    // exists only after the environment's SetUp.
    static const int lines = [] {
        Browser b(NumberedItems(200));
        b.Reset();
        return static_cast<int>(b.Lines().size());
    }();
    return lines;
}

namespace {

// The program loads the control's module once, as invmaint does when it is
// loaded, and BWCC for the "BORDLG" dialog class.
class ModuleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The tests draw on the headless screen unless told otherwise.
        setenv("CORVANE_DISPLAY", "headless", 0);
        BWCCGetVersion();
        module_ = LoadLibrary("VBROWSE.DLL");
        ASSERT_GE(module_, HINSTANCE_ERROR) << "VBROWSE.DLL from " << ModuleDirectory();
    }
    void TearDown() override {
        // A failed load leaves an error code below HINSTANCE_ERROR, which is no module to free.
        if (module_ >= HINSTANCE_ERROR) {
            FreeLibrary(module_);
        }
    }

  private:
    HINSTANCE module_ = 0;
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace
