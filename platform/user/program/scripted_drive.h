// Scripted steps that drive a program inside its own message loops (a modal
// dialog's, a library's), one step each time the loop has nothing else to
// do: open a dialog, select a line, take a picture, close what was opened.
#pragma once

#include <deque>
#include <functional>

namespace program {

using Steps = std::deque<std::function<void()>>;

// Runs `steps` in order from the loops' idle time, until StopDriving.
void DriveWithSteps(Steps steps);
void StopDriving();

// Steps on the active window: a press of control `id`, and a close.
void PressInActive(int id);
void CloseActive();

}  // namespace program
