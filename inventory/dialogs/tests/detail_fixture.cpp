/*
 * Gives the detail page tests their common ground: a loaded library, an open store and a record of
 * the boxes shown, all rebuilt for each test. A test queues steps in a script, and Open runs them
 * while the entry point it looked up is executing. The text helpers read live controls, so they
 * belong inside those steps, while BoxesAre is for afterwards.
 */
#include "inventory/dialogs/tests/detail_fixture.h"

#include <sstream>

namespace detailtest {

void DetailTest::SetUp() {
    lib_ = LoadLibrary("INVMAINT.DLL");
    ASSERT_GE(lib_, HINSTANCE_ERROR);
    std::string error;
    store_ = opstest::TestStore::OPEN(engine(), error, pgSettings());
    ASSERT_NE(store_, nullptr) << error;
    ui_ = std::make_unique<wintest::UiRecord>();
}

void DetailTest::TearDown() {
    // Windows go first, while the store and the library's code they may still call are there.
    wintest::DestroyAllWindows();
    ui_.reset();
    store_.reset();
    // TearDown also runs after a failed SetUp, so a load error code must not reach FreeLibrary.
    if (lib_ >= HINSTANCE_ERROR) {
        FreeLibrary(lib_);
    }
}

int DetailTest::Open(const char* name, DWORD id, wintest::Script script) {
    auto entry = reinterpret_cast<DETAILENTRYPROC>(GetProcAddress(lib_, name));
    EXPECT_NE(entry, nullptr) << name;
    if (entry == nullptr) {
        // Differs from the 0 that the tests expect of a finished dialog.
        return -2;
    }
    return wintest::RunScript(std::move(script), [&] { return entry(0, comm(), id); });
}

std::string TextOf(int id) {
    char text[512] = "";
    GetWindowText(wintest::Control(id), text, sizeof text);
    return text;
}

bool IsEnabled(int id) {
    return IsWindowEnabled(wintest::Control(id)) != FALSE;
}

std::string Caption() {
    char text[256] = "";
    GetWindowText(wintest::ActiveDialog(), text, sizeof text);
    return text;
}

void TypeOver(wintest::Script& script, int id, const std::string& text) {
    script.Do([id] {
        HWND field = wintest::Control(id);
        if (HWND edit = GetWindow(field, GW_CHILD)) {  // a combo box's edit part
            field = edit;
        }
        SetFocus(field);
        // Start 0 and end -1 packed together select the whole text.
        SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
    });
    // Typing nothing would leave the selected text in place, so Delete removes it.
    if (text.empty()) {
        script.Key(VK_DELETE);
    } else {
        script.Type(text);
    }
}

testing::AssertionResult BoxesAre(const wintest::UiRecord& ui, const std::vector<Box>& expected) {
    std::ostringstream shown;
    bool same = ui.boxes().size() == expected.size();
    // Runs on after a mismatch so that the failure message lists every box shown.
    for (size_t i = 0; i < ui.boxes().size(); ++i) {
        const auto& b = ui.boxes()[i];
        shown << "  \"" << b.text << "\" [" << b.caption << "] style 0x" << std::hex << b.style
              << std::dec << "\n";
        same = same && i < expected.size() && b.text == expected[i].text &&
               b.caption == "Software Inventory" && b.style == expected[i].style;
    }
    if (same) {
        return testing::AssertionSuccess();
    }
    std::ostringstream wanted;
    for (const Box& b : expected) {
        wanted << "  \"" << b.text << "\" style 0x" << std::hex << b.style << std::dec << "\n";
    }
    return testing::AssertionFailure() << "boxes shown:\n"
                                       << shown.str() << "expected:\n"
                                       << wanted.str();
}

}  // namespace detailtest
