// The script runner: steps taken when a message loop runs out of messages.
#include "platform/testing/script.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

#include "platform/display/display.h"
#include "platform/user/hooks.h"

namespace wintest {
namespace {

// True while PumpMessages looks at the queue, so the script knows the idle
// call is the harness's own flush rather than a loop of the program's.
thread_local bool gPumpPeeking = false;

InputEvent Event(InputEvent::Kind kind) {
    // Zeroed first, so fields the caller does not set, such as the key in a mouse event, are 0.
    InputEvent e{};
    e.kind = kind;
    return e;
}

void Mouse(InputEvent::Kind kind, POINT p, uint8_t button, uint16_t modifiers) {
    InputEvent e = Event(kind);
    e.x = p.x;
    e.y = p.y;
    e.button = button;
    e.modifiers = modifiers;
    InjectInputEvent(e);
}

// The control a step names; a missing one fails the step.
HWND RequireControl(int id) {
    HWND h = Control(id);
    if (!h) {
        ADD_FAILURE() << "no control with id " << id << " in the active window\n"
                      << user::DescribeWindowTree();
    }
    return h;
}

int KeyOfChar(char c) {
    // The character functions are undefined for negative values, which a plain char above 0x7F may
    // have.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
        // Virtual key codes of letters are their upper-case ASCII codes, so 'a' and 'A' both give
        // 0x41; digits and the space also equal their own codes.
        return std::toupper(u);
    }
    if (std::isdigit(u) || c == ' ') {
        return u;
    }
    // No key is known for other characters; InjectChar then sends the character event alone.
    return 0;
}

}  // namespace

Script& Script::Add(std::string description, std::function<void()> run) {
    // The empty condition means the step is ready as soon as its turn comes.
    steps_.push_back(Step{std::move(description), {}, std::move(run)});
    return *this;
}

Script& Script::Click(int id) {
    return Add("click control " + std::to_string(id), [id] {
        // The id is looked up when the step runs, not when the script is built, so it may name a
        // control in a dialog that an earlier step opens.
        if (HWND h = RequireControl(id)) {
            InjectClick(CenterOf(h));
        }
    });
}

Script& Script::ClickAt(int x, int y) {
    return Add("click at " + std::to_string(x) + "," + std::to_string(y), [x, y] {
        InjectClick(POINT{static_cast<INT16>(x), static_cast<INT16>(y)});
    });
}

Script& Script::ClickIn(int id, int x, int y, uint16_t modifiers) {
    return Add("click in control " + std::to_string(id), [=] {
        if (HWND h = RequireControl(id)) {
            InjectClick(ScreenPointIn(h, x, y), 0, modifiers);
        }
    });
}

Script& Script::DoubleClick(int id) {
    return Add("double-click control " + std::to_string(id), [id] {
        HWND h = RequireControl(id);
        if (!h) {
            return;
        }
        InjectDoubleClick(CenterOf(h));
    });
}

Script& Script::DoubleClickIn(int id, int x, int y) {
    return Add("double-click in control " + std::to_string(id), [=] {
        HWND h = RequireControl(id);
        if (!h) {
            return;
        }
        InjectDoubleClick(ScreenPointIn(h, x, y));
    });
}

Script& Script::RightClickIn(int id, int x, int y) {
    return Add("right-click in control " + std::to_string(id), [=] {
        if (HWND h = RequireControl(id)) {
            // Button 1 is the right button; the other clicks use 0.
            InjectClick(ScreenPointIn(h, x, y), 1);
        }
    });
}

Script& Script::ClickWindow(std::function<HWND()> which, int x, int y, uint16_t modifiers) {
    return Add("click in a window", [which = std::move(which), x, y, modifiers] {
        // The callback is asked only now, so it can find a window that did not exist when the
        // script was written.
        HWND h = which();
        if (!IsWindow(h)) {
            ADD_FAILURE() << "the window to click is not there\n" << user::DescribeWindowTree();
            return;
        }
        InjectClick(ScreenPointIn(h, x, y), 0, modifiers);
    });
}

Script& Script::Drag(POINT from, POINT to) {
    return Add("drag", [from, to] {
        // Without this, the press could pair with an earlier click and arrive as a double-click.
        user::ForgetLastClick();
        Mouse(InputEvent::MouseMove, from, 0, 0);
        Mouse(InputEvent::MouseDown, from, 0, 0);
        // A stop halfway gives the target a move between the ends: from (10, 10) to (30, 50) it is
        // (20, 30).
        POINT mid{static_cast<INT16>((from.x + to.x) / 2), static_cast<INT16>((from.y + to.y) / 2)};
        Mouse(InputEvent::MouseMove, mid, 0, 0);
        Mouse(InputEvent::MouseMove, to, 0, 0);
        Mouse(InputEvent::MouseUp, to, 0, 0);
    });
}

Script& Script::DragIn(int id, POINT from, POINT to) {
    return Add("drag in control " + std::to_string(id), [=] {
        HWND h = RequireControl(id);
        if (!h) {
            return;
        }
        // Both ends are converted before any input goes in, so a control that moves during the
        // drag does not shift the end point.
        POINT a = ScreenPointIn(h, from.x, from.y), b = ScreenPointIn(h, to.x, to.y);
        user::ForgetLastClick();
        Mouse(InputEvent::MouseMove, a, 0, 0);
        Mouse(InputEvent::MouseDown, a, 0, 0);
        Mouse(InputEvent::MouseMove, b, 0, 0);
        Mouse(InputEvent::MouseUp, b, 0, 0);
    });
}

Script& Script::Key(int vk, uint16_t modifiers) {
    return Add("key " + std::to_string(vk), [=] { InjectKey(vk, modifiers); });
}

Script& Script::Type(const std::string& text) {
    return Add("type \"" + text + "\"", [text] {
        for (char c : text) {
            InjectChar(c);
        }
    });
}

Script& Script::Answer(int id) {
    return Add("answer the message box with " + std::to_string(id), [id] {
        // The button is sought in the top message box itself, whichever window is active.
        HWND box = user::TopMessageBox();
        HWND button = box ? GetDlgItem(box, id) : 0;
        if (!button) {
            ADD_FAILURE() << (box ? "the message box has no button " + std::to_string(id)
                                  : std::string("no message box is open"))
                          << "\n"
                          << user::DescribeWindowTree();
            return;
        }
        InjectClick(CenterOf(button));
    });
}

Script& Script::Check(std::function<void()> check) {
    return Add("check", std::move(check));
}

Script& Script::WaitUntil(std::function<bool()> condition, const std::string& what) {
    // The condition is the step's ready test and its action is empty, so the step holds up those
    // behind it until the condition is true.
    steps_.push_back(Step{"wait until " + what, std::move(condition), [] {}});
    return *this;
}

ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {
    // Clears an abort left by an earlier failure, which would otherwise end this script's loops
    // too.
    user::ResumeMessageLoops();
    // The handler captures this, so the runner must stay at its address until the destructor has
    // replaced the handler.
    user::SetIdleHandler([this](bool mayBlock) { return OnIdle(mayBlock); });
}

ScriptRunner::~ScriptRunner() {
    // Done first, since the idle handler still in place points to this object.
    InstallLoopGuard();
    // After a failure the remaining steps are expected to be untaken, so they are not reported a
    // second time.
    if (!failed_ && !finished()) {
        ADD_FAILURE() << "the script ended with " << script_.steps().size() - next_
                      << " step(s) never taken, the first: " << script_.steps()[next_].description;
    }
    user::ResumeMessageLoops();
}

void ScriptRunner::Fail(const std::string& why) {
    failed_ = true;
    ADD_FAILURE() << why << " (modal depth " << user::ModalDepth() << ")\nwindows:\n"
                  << user::DescribeWindowTree();
    // A failure alone would leave the modal loops waiting; aborting them lets control get back to
    // the test.
    user::AbortMessageLoops();
}

// Takes at most one step of its own per call. The result is true when a step ran or the loops were
// aborted, and false when nothing was done.
bool ScriptRunner::OnIdle(bool mayBlock) {
    // PumpMessages called by a step only flushes what is queued: the steps
    // after it wait until the step has returned (or a loop it opens waits).
    if (failed_ || (stepDepth_ > 0 && gPumpPeeking)) {
        return false;
    }
    if (finished()) {
        // A loop that may not block is just polling, so an exhausted script is an error only for
        // one about to wait.
        if (mayBlock) {
            Fail("the script is exhausted while a message loop still waits for input");
            return true;
        }
        return false;
    }
    const Script::Step& step = script_.steps()[next_];
    if (step.ready && !step.ready()) {
        if (mayBlock) {
            Fail("a message loop waits for input, but the script still waits: " + step.description);
            return true;
        }
        return false;
    }
    // Advanced before the step runs: if the step opens a modal loop, that loop's idle calls come
    // back here and must find the next step, not this one again.
    ++next_;
    // A count and not a flag, because a step run inside another step's modal loop returns while
    // the outer one is still active.
    ++stepDepth_;
    step.run();  // a step may open a modal loop; the next steps then drive it
    --stepDepth_;
    // A fatal assertion only returns from the function it is in, so the loops must be told to stop
    // separately.
    if (::testing::Test::HasFatalFailure()) {
        user::AbortMessageLoops();
    }
    return true;
}

void InjectClick(POINT p, uint8_t button, uint16_t modifiers) {
    // Two scripted clicks on the same spot stay two single clicks, however quickly they follow
    // each other.
    user::ForgetLastClick();
    Mouse(InputEvent::MouseMove, p, button, modifiers);
    Mouse(InputEvent::MouseDown, p, button, modifiers);
    Mouse(InputEvent::MouseUp, p, button, modifiers);
}

void InjectDoubleClick(POINT p) {
    // InjectClick forgets earlier clicks before its own press, so the press below can pair only
    // with this one.
    InjectClick(p);
    Mouse(InputEvent::MouseDown, p, 0, 0);  // the second click follows at once
    Mouse(InputEvent::MouseUp, p, 0, 0);
}

namespace {

struct ModifierKey {
    uint16_t flag;
    int vk;
};
// Keys go down and come up in this order: Shift, Ctrl, Alt.
constexpr ModifierKey kModifierKeys[] = {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}};

void KeyEvent(InputEvent::Kind kind, int vk, uint16_t modifiers, char ch = 0) {
    InputEvent e = Event(kind);
    e.vk = static_cast<uint16_t>(vk);
    e.modifiers = modifiers;
    e.ch = ch;
    InjectInputEvent(e);
}

// Holds the modifier keys down one after the other, as a user does.
void PressModifiers(uint16_t modifiers) {
    // The modifiers down so far, including the key being pressed. Shift with Ctrl sends Shift down
    // carrying kShift, then Ctrl down carrying both flags.
    uint16_t held = 0;
    for (const ModifierKey& m : kModifierKeys) {
        if (!(modifiers & m.flag)) {
            continue;
        }
        held |= m.flag;
        KeyEvent(InputEvent::KeyDown, m.vk, held);
    }
}

void ReleaseModifiers(uint16_t modifiers) {
    uint16_t held = modifiers;
    for (const ModifierKey& m : kModifierKeys) {
        if (!(modifiers & m.flag)) {
            continue;
        }
        // The flag is cleared before the event is sent, so a key-up carries only what is still
        // held: for Shift with Ctrl, first kCtrl and then 0.
        held &= static_cast<uint16_t>(~m.flag);
        KeyEvent(InputEvent::KeyUp, m.vk, held);
    }
}

}  // namespace

void InjectKey(int vk, uint16_t modifiers) {
    // The modifiers enclose the key, so both its down and its up event happen while they are held.
    PressModifiers(modifiers);
    KeyEvent(InputEvent::KeyDown, vk, modifiers);
    KeyEvent(InputEvent::KeyUp, vk, modifiers);
    ReleaseModifiers(modifiers);
}

// A character as the keyboard gives it: the key, the character, the key up.
void InjectChar(char ch, uint16_t modifiers) {
    int vk = KeyOfChar(ch);
    uint16_t mods = modifiers;
    // A capital needs Shift even if the caller did not ask for it: 'A' is sent as Shift down, key
    // 0x41 down, the character, then both keys up.
    if (std::isupper(static_cast<unsigned char>(ch))) {
        mods |= kShift;
    }
    PressModifiers(mods);
    if (vk) {
        KeyEvent(InputEvent::KeyDown, vk, mods);
    }
    KeyEvent(InputEvent::Char, 0, mods, ch);
    if (vk) {
        KeyEvent(InputEvent::KeyUp, vk, mods);
    }
    ReleaseModifiers(mods);
}

POINT ScreenPointIn(HWND hwnd, int x, int y) {
    POINT p{static_cast<INT16>(x), static_cast<INT16>(y)};
    ClientToScreen(hwnd, &p);
    return p;
}

POINT CenterOf(HWND hwnd) {
    RECT r;
    // The window rectangle is in screen coordinates, as injected input needs, so no conversion
    // follows.
    GetWindowRect(hwnd, &r);
    return POINT{static_cast<INT16>((r.left + r.right) / 2),
                 static_cast<INT16>((r.top + r.bottom) / 2)};
}

HWND ActiveDialog() {
    // A message box comes before the active window, so while one is open Control looks for ids
    // inside it.
    if (HWND box = user::TopMessageBox()) {
        return box;
    }
    return GetActiveWindow();
}

namespace {

// Passed through the enumeration's LPARAM: the id goes in and the first match comes out. It lives
// on the caller's stack, which suffices because EnumChildWindows returns only when it is done.
struct Search {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<Search*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    // The style is checked as well because only a child window has a control id.
    if (GetDlgCtrlID(hwnd) == s->id && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        s->found = hwnd;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND ControlIn(HWND root, int id) {
    if (!root) {
        return 0;
    }
    // A direct child wins over a deeper one with the same id; the enumeration below also reaches
    // nested children.
    if (HWND direct = GetDlgItem(root, id)) {
        return direct;
    }
    Search s{id, 0};
    EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND Control(int id) {
    return ControlIn(ActiveDialog(), id);
}

HWND FindTopWindow(const char* caption) {
    // Walks from the top of the Z order down, so of several visible windows with this caption the
    // topmost is returned.
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char text[256];
        GetWindowText(h, text, sizeof text);
        if (IsWindowVisible(h) && std::string(text) == caption) {
            return h;
        }
    }
    return 0;
}

void PumpMessages() {
    MSG msg;
    for (;;) {
        // The flag covers only the peek. A message dispatched below may open a modal loop, and
        // that loop's idle calls must be able to run steps.
        gPumpPeeking = true;
        BOOL got = PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
        gPumpPeeking = false;
        if (!got) {
            break;
        }
        if (msg.message == WM_QUIT) {
            // Left for the loop that owns the quit.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Drive(Script script) {
    ScriptRunner runner(std::move(script));
    // Outside any step, the idle calls made by this pump take the steps, and the messages they
    // cause are dispatched by the same pump.
    while (!runner.finished() && !runner.failed()) {
        PumpMessages();
    }
    // Handles what the last step left in the queue while the runner still exists.
    PumpMessages();
}

void DestroyAllWindows() {
    // The bound ends the loop even if a window cannot be destroyed and stays on top.
    for (int guard = 0; guard < 1000; ++guard) {
        // Fetched afresh each time, since destroying one window can take the windows it owns with
        // it.
        HWND h = GetTopWindow(0);
        if (!h) {
            break;
        }
        DestroyWindow(h);
    }
    // Lifts an abort before the pump below clears the remaining messages.
    user::ResumeMessageLoops();
    PumpMessages();
}

}  // namespace wintest
