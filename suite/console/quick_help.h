// F1 quick help: POPINFO.DLL's popup at the pointer, with the help of the
// window that has the focus (100 for the main window, the nearest help of
// the table for the others), hidden again by Esc or a click elsewhere.
#pragma once

#include <string>

#include "platform/windows.h"

bool QuickHelpAvailable(std::string& why);

// The help number for the window that has the focus.
WORD HelpNumberFor(HWND focus);

// Shows the help for `focus` at the pointer, moved left and up as needed
// to keep it whole on the screen.
void ShowQuickHelpFor(HWND focus);

// Looks at a message before it is dispatched, in every loop of the
// console: F1 shows the help, Esc or a click elsewhere hides it. True when
// the message was taken (it is then not dispatched).
bool QuickHelpFilter(const MSG& msg);

// Installs the filter in every modal loop (the dialogs of the console and
// of the modules it calls), and removes it again.
void InstallQuickHelpFilter();
void RemoveQuickHelpFilter();

// The popup, 0 when none was made.
HWND QuickHelpWindow();

// Destroys the popup (the console is closing).
void CloseQuickHelp();
