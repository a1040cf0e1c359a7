// A message loop on the headless display that has nothing to do would wait
// for ever: there is no mouse or keyboard, and the idle handler (a script, a
// program's own steps) has said it brings nothing. So the wait is ended
// here: a message box takes its default button, as if Enter had been
// pressed, and says its caption and text on standard error so the question
// is not lost (a timer never answers one); any other wait ends the program
// with exit code 1, unless a timer may end it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/user/internal.h"

namespace user {
namespace {

// A timer keeps a wait alive when it can end it: in a modal loop a timer of
// the dialog or its controls (one of its disabled owner, such as a program's
// periodic check, does not end the dialog); in a program's own loop, any.
bool TimerMayEndTheWait(bool timerPending) {
    if (!timerPending) {
        return false;
    }
    if (ModalDepth() == 0) {
        return true;
    }
    HWND active = GetActiveWindow();
    return active != 0 && HasTimerWithin(active);
}

}  // namespace

bool EndWaitWithoutInput(bool timerPending) {
    if (std::strcmp(DisplayBackendName(), "headless") != 0) {
        return false;
    }
    if (AnswerTopMessageBoxByDefault(program_invocation_short_name)) {
        return true;
    }
    if (TimerMayEndTheWait(timerPending)) {
        return false;
    }
    char caption[128] = "";
    if (HWND active = GetActiveWindow()) {
        GetWindowText(active, caption, sizeof caption);
    }
    std::fprintf(stderr,
                 "%s: the window \"%s\" waits for input, but the headless display has none to "
                 "come; ending\n",
                 program_invocation_short_name, caption);
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace user
