// Scripted input for window tests. A Script is a list of steps a user would
// take; a ScriptRunner installs it as the idle hook of every message loop, so
// each time a loop (a nested modal one too) runs out of messages it takes the
// next step. Mouse and keys enter through the display's input queue, the
// same path as real input, so hit-testing, capture, focus and dialog
// navigation all take part.
//
// When a loop waits for input and the script has no step left, the test
// fails at once with a dump of the window tree and every loop ends
// (dialogs return -1, message boxes 0) instead of hanging.
//
//   Script script;
//   script.Type("Corvane").Key(VK_TAB).Click(IDOK);
//   int result = RunScript(script, [&] { return DialogBoxParam(...); });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace wintest {

constexpr uint16_t kShift = 1;
constexpr uint16_t kCtrl = 2;
constexpr uint16_t kAlt = 4;

class Script {
  public:
    // Mouse. A control is found by id in the active window (the dialog on
    // top); points inside a control are in its client coordinates.
    Script& Click(int id);
    Script& ClickAt(int x, int y);  // screen coordinates
    Script& ClickIn(int id, int x, int y, uint16_t modifiers = 0);
    Script& DoubleClick(int id);
    Script& DoubleClickIn(int id, int x, int y);
    Script& RightClickIn(int id, int x, int y);
    // A window found when the step runs (any window, not only a control of
    // the active one), at a point of its client area.
    Script& ClickWindow(std::function<HWND()> which, int x, int y, uint16_t modifiers = 0);
    Script& Drag(POINT fromScreen, POINT toScreen);
    Script& DragIn(int id, POINT from, POINT to);  // client coordinates of the control

    // Keyboard: a key press (down and up), or text typed character by character.
    Script& Key(int vk, uint16_t modifiers = 0);
    Script& Type(const std::string& text);

    // Presses the button `id` (IDOK, IDYES, ...) of the message box on top.
    Script& Answer(int id);

    // Runs code at this point, e.g. checks with EXPECT_*, or an action.
    Script& Check(std::function<void()> check);
    Script& Do(std::function<void()> action) { return Check(std::move(action)); }

    // Waits (without taking further steps) until the condition holds. In a
    // loop that would block, an unmet condition fails the test.
    Script& WaitUntil(std::function<bool()> condition, const std::string& what);

    struct Step {
        std::string description;
        std::function<bool()> ready;  // empty: always
        std::function<void()> run;
    };
    const std::vector<Step>& steps() const { return steps_; }

  private:
    Script& Add(std::string description, std::function<void()> run);
    std::vector<Step> steps_;
};

// Installs a script for its lifetime. On destruction it reports steps that
// never ran, and clears the aborted state of the message loops.
class ScriptRunner {
  public:
    explicit ScriptRunner(Script script);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    bool finished() const { return next_ >= script_.steps().size(); }
    bool failed() const { return failed_; }
    size_t stepsTaken() const { return next_; }

  private:
    bool OnIdle(bool mayBlock);
    void Fail(const std::string& why);

    Script script_;
    size_t next_ = 0;
    int stepDepth_ = 0;  // steps running now (a step's modal loop runs the next ones)
    bool failed_ = false;
};

// Runs `action` with the script installed and returns what it returns.
template <typename Action>
auto RunScript(Script script, Action action) {
    ScriptRunner runner(std::move(script));
    return action();
}

// Installed whenever no script runs: a loop that would wait for input then
// fails the test at once. Tests that feed a loop from elsewhere (another
// thread's InjectInputEvent) install their own idle handler instead.
void InstallLoopGuard();

// Window lookup for steps and checks.
HWND ActiveDialog();                      // the active top-level window
HWND Control(int id);                     // by id anywhere in the active window
HWND ControlIn(HWND root, int id);        // by id anywhere under root
HWND FindTopWindow(const char* caption);  // a visible top-level window by its caption

// Dispatches every waiting message, paint included, without blocking. Called
// from a Check or Do step it takes no further steps: they run after the step,
// or when a loop opened by a dispatched message waits for input. A WM_QUIT
// stops it and stays in the queue for the program's own loop.
void PumpMessages();
// Takes every step of the script, dispatching what each one causes, for
// windows that run in no message loop of their own (a test's own windows).
void Drive(Script script);
// Destroys every top-level window (fixtures call it between tests).
void DestroyAllWindows();

// Low-level input, as the steps use it.
void InjectClick(POINT screen, uint8_t button = 0, uint16_t modifiers = 0);
// Two left clicks at once, which the window system takes as a double click.
void InjectDoubleClick(POINT screen);
void InjectKey(int vk, uint16_t modifiers = 0);
void InjectChar(char ch, uint16_t modifiers = 0);
POINT ScreenPointIn(HWND hwnd, int x, int y);  // client point of a window on the screen
POINT CenterOf(HWND hwnd);

}  // namespace wintest
