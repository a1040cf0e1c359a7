/*
 * Loads POPINFO.DLL once for the test program and gives each test a fresh main window with a
 * focused edit field. A global environment fills g_exports before the first test and frees the
 * module after the last, and tests reach the module through Exports(). Since the module stays
 * loaded, its popup state would carry over from one test to the next, so TearDown destroys the
 * popup through the module's own command before removing the remaining windows.
 */
#include "controls/quickhelp/tests/quick_help_fixture.h"

namespace {

QuickHelpExports g_exports;

// POPINFO.DLL for the whole program, as the suite's programs keep it.
class ModuleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        g_exports.module = LoadLibrary("POPINFO.DLL");
        // LoadLibrary reports failure as a small error code, not as 0, so the handle is compared
        // with HINSTANCE_ERROR.
        ASSERT_GE(g_exports.module, HINSTANCE_ERROR)
            << "POPINFO.DLL not found in " << ModuleDirectory();
        g_exports.create = reinterpret_cast<CREATEQUICKHELPPROC>(
            GetProcAddress(g_exports.module, "CREATEQUICKHELP"));
        g_exports.show =
            reinterpret_cast<SHOWQUICKHELPPROC>(GetProcAddress(g_exports.module, "SHOWQUICKHELP"));
        g_exports.move =
            reinterpret_cast<MOVEQUICKHELPPROC>(GetProcAddress(g_exports.module, "MOVEQUICKHELP"));
        ASSERT_TRUE(g_exports.create && g_exports.show && g_exports.move);
    }
    void TearDown() override { FreeLibrary(g_exports.module); }
};
// Initialising this variable registers the environment before the tests run; GoogleTest takes
// ownership and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace

const QuickHelpExports& Exports() {
    return g_exports;
}

void QuickHelpTest::SetUp() {
    // The class outlives a single test and registering the same name twice would fail, so this
    // runs once and keeps its result for later tests.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = GetProgramInstance();
        // A system colour used as a background brush is passed as its index plus one, so that
        // index 0 is not taken for no brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "HelpTestMain";
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    main_ = CreateWindow("HelpTestMain", "Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 300,
                         200, 0, 0, GetProgramInstance(), nullptr);
    ASSERT_NE(main_, 0);
    field_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, main_,
                          static_cast<HMENU>(5), GetProgramInstance(), nullptr);
    SetActiveWindow(main_);
    // The focus is set after the activation, because activating a window by default moves the
    // focus to that window itself.
    SetFocus(field_);
    Paint();
}

void QuickHelpTest::TearDown() {
    // This also works when a test leaves no popup, as the command then does nothing.
    Show(QH_DESTROY);
    EXPECT_EQ(Popup(), 0);
    wintest::DestroyAllWindows();
}

std::string QuickHelpTest::Title(HWND hwnd) {
    char text[400] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

RECT QuickHelpTest::WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}
