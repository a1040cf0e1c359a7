// Observation points of the window system for the test harness
// (platform/testing) and for diagnostics. Programs do not need them.
#pragma once

#include <functional>
#include <string>

#include "platform/base/win16types.h"

namespace user {

// Called by every message loop (GetMessage, PeekMessage, the modal loops of
// dialogs and message boxes) when it finds the queue empty. `mayBlock` is
// true when the loop would otherwise wait for input (GetMessage and modal
// loops) and false for PeekMessage. The handler returns true when it did
// something (injected input, ran a check) so the loop looks at the queue
// again, false when it has nothing to do.
using IdleHandler = std::function<bool(bool mayBlock)>;
void SetIdleHandler(IdleHandler handler);  // empty handler removes it

// Ends every running message loop and makes every loop started later end at
// once, until ResumeMessageLoops: GetMessage returns FALSE, modal dialogs
// return -1, message boxes return 0. The harness uses it to end a test
// whose script ran out while a loop still waited, instead of hanging.
// ResumeMessageLoops also drops the messages and input the abort left.
void AbortMessageLoops();
void ResumeMessageLoops();
bool MessageLoopsAborted();

// Forgets the last click, so that the next click is not taken as the
// second half of a double click however soon it comes.
void ForgetLastClick();

// How deep the modal loops (dialogs and message boxes) are nested now.
int ModalDepth();

// One message as it reaches a window procedure.
struct MessageEvent {
    HWND from;  // the window whose procedure was running when it was sent, 0 if none
    HWND to;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;  // came through the queue (DispatchMessage) rather than SendMessage
};
using MessageObserver = std::function<void(const MessageEvent&)>;
void SetMessageObserver(MessageObserver observer);

// Every message box when it opens, before it is shown.
// A null caption shows (and is recorded) as "Error"; nullCaption tells it apart.
struct MessageBoxEvent {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    bool nullCaption = false;
};
using MessageBoxObserver = std::function<void(const MessageBoxEvent&)>;
void SetMessageBoxObserver(MessageBoxObserver observer);

using BeepObserver = std::function<void(UINT type)>;
void SetBeepObserver(BeepObserver observer);

// A readable dump of every window: handle, class, text, id, style, screen
// rectangle, visibility, enabled state and focus, indented by nesting.
std::string DescribeWindowTree();

// The message box window most recently opened that is still open, or 0.
HWND TopMessageBox();

}  // namespace user
