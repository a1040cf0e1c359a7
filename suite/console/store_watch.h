// The console keeps its list and counts in step with the store: every 10 s
// it asks the store's change counter (which reads no table) whether any
// program committed a change since it last looked, and only then counts
// again and reads the list anew.
#pragma once

#include "platform/windows.h"

constexpr UINT kStoreWatchTimer = 1;
constexpr UINT kStoreWatchMs = 10000;

// Starts watching the session's store for the main window.
void StartStoreWatch(HWND main);
// Notes that the window now shows the store as it is (after a refresh).
void NoteStoreShown();
// The timer's tick: refreshes the window when the store changed, unless
// the window is disabled (a dialog or an import is running): the next tick
// then refreshes it. True when it refreshed.
bool OnStoreWatchTick(HWND main);
