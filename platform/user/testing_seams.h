// Hooks for tests that need the window system to fail on purpose. Not for
// use by components.
#pragma once

// The n-th CreateWindow/CreateWindowEx from now returns 0 before it makes
// anything (1 = the next one), as when the system runs out of window
// memory. 0 turns the countdown off; the countdown is spent by the failure.
void SetWindowCreationFailureCountdown(int n);
