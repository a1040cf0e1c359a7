/*
 * Sets up the surroundings of the toolbar tests and tears them down again. A global environment
 * loads TBCTL.DLL once and finds its creation function, which Make calls through
 * CreateToolbarProc. Each test gets a new owner window, whose procedure records WM_COMMAND in the
 * list behind Commands() and hands WM_SIZE on to the toolbar in g_bar, the one Make created last.
 * Make needs the owner from SetUp, and TearDown clears both toolbar handles once the windows are
 * gone.
 */
#include "controls/toolbar/tests/toolbar_fixture.h"

#include "platform/testing/harness.h"
#include "platform/user/hooks.h"

namespace {

HWND g_bar = 0;
HINSTANCE g_module = 0;
CREATETOOLBARPROC g_create = nullptr;

// TBCTL.DLL for the whole test program: freeing it between tests would
// drop its class under windows the harness still has to destroy.
class ModuleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        g_module = LoadLibrary("TBCTL.DLL");
        ASSERT_GE(g_module, HINSTANCE_ERROR) << "TBCTL.DLL not found in " << ModuleDirectory();
        g_create = reinterpret_cast<CREATETOOLBARPROC>(GetProcAddress(g_module, "CREATETOOLBAR"));
        ASSERT_NE(g_create, nullptr);
    }
    void TearDown() override {
        wintest::DestroyAllWindows();
        FreeLibrary(g_module);
    }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            ToolbarTest::Commands().emplace_back(wParam, lParam);
            return 0;
        case WM_SIZE:
            // The owner can get WM_SIZE before a toolbar exists, and g_bar can still name one that
            // a test has destroyed.
            if (IsWindow(g_bar)) {
                SendMessage(g_bar, WM_SIZE, wParam, lParam);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

CREATETOOLBARPROC CreateToolbarProc() {
    return g_create;
}

std::vector<ToolbarTest::Command>& ToolbarTest::Commands() {
    static std::vector<Command> commands;
    return commands;
}

void ToolbarTest::SetUp() {
    // A function-local static registers the class on the first test only; a second RegisterClass
    // under the same name would fail.
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "ToolbarOwner";
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    owner_ = CreateWindow("ToolbarOwner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20,
                          400, 120, 0, 0, GetProgramInstance(), nullptr);
    ASSERT_NE(owner_, 0);
    SetActiveWindow(owner_);
    Commands().clear();
    wintest::PumpMessages();
}

void ToolbarTest::TearDown() {
    wintest::DestroyAllWindows();
    g_bar = 0;
    bar_ = 0;
}

HWND ToolbarTest::Make(const std::vector<TBBUTTON>& buttons) {
    bar_ = CreateToolbarProc()(owner_, WS_VISIBLE, kBarId, kStripGlyphs, GetProgramInstance(),
                               kStripId, buttons.data(), static_cast<int>(buttons.size()));
    g_bar = bar_;
    if (bar_ != 0) {
        // The toolbar's WM_SIZE handler fits it to the parent and ignores both parameters, so
        // zeros will do.
        SendMessage(bar_, WM_SIZE, 0, 0);
        Paint();
    }
    return bar_;
}

void ToolbarTest::Paint() const {
    UpdateWindow(owner_);
    wintest::PumpMessages();
}

void ToolbarTest::Mouse(HWND bar, InputEvent::Kind kind, int x, int y) {
    POINT p = wintest::ScreenPointIn(bar, x, y);
    InputEvent e{};
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    if (kind == InputEvent::MouseDown) {
        user::ForgetLastClick();  // every press is a single click
    }
    if (kind != InputEvent::MouseMove) {
        // The pointer is moved to the point first, so a press or release happens where the pointer
        // already is.
        InputEvent move = e;
        move.kind = InputEvent::MouseMove;
        InjectInputEvent(move);
    }
    InjectInputEvent(e);
}
