// A console session: the store first, then the suite's modules and the main
// window, a message box over it when the store cannot be opened (the console
// still opens, without a store), and the session's message loop.
#pragma once

#include "platform/windows.h"
#include "suite/console/console_store.h"

// How a store that cannot be opened is told: in a message box (the
// interactive console) or on the error output only (a screenshot run,
// where nobody could answer a box).
enum class FailureReport { MessageBox, ErrorOutput };

// Opens `store` as chosen and makes it the session's store, loads the
// suite's modules, then shows the main window. Answers the main window, or
// 0 when it cannot be made.
HWND StartConsole(HINSTANCE inst, const StoreChoice& choice, ConsoleStore& store,
                  FailureReport report);

// The session's message loop: quick help and the keyboard shortcuts are
// looked at before a message is dispatched. Answers the exit code.
int RunConsoleLoop(HWND main);

// Closes the popup and frees the modules; the store is the caller's.
void EndConsole();

constexpr char kConsoleCaption[] = "Corvane Console";
