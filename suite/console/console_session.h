// Starting a console session: the store first, then the main window, and a
// message box over it when the store cannot be opened (the console still
// opens, without a store).
#pragma once

#include "platform/windows.h"
#include "suite/console/console_store.h"

// How a store that cannot be opened is told: in a message box (the
// interactive console) or on the error output only (a screenshot run,
// where nobody could answer a box).
enum class FailureReport { MessageBox, ErrorOutput };

// Opens `store` as chosen and makes it the session's store, then shows the
// main window. Answers the main window, or 0 when it cannot be made.
HWND StartConsole(HINSTANCE inst, const StoreChoice& choice, ConsoleStore& store,
                  FailureReport report);

constexpr char kConsoleCaption[] = "Corvane Console";
