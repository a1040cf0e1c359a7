// Every function of the console: its command id (shared by the toolbar, the
// keyboard shortcut and the tests), its name and shortcut, whether it can
// run now (and why not), and running it.
#pragma once

#include <span>
#include <string>

#include "platform/windows.h"

enum ConsoleCommand : WORD {
    IDM_PRODUCTS = 300,
    IDM_VENDORS,
    IDM_NEWPRODUCT,
    IDM_NEWVENDOR,
    IDM_NEWFILE,
    IDM_OPEN,
    IDM_FILES,
    IDM_RULES,
    IDM_IMPORT,
    IDM_MIBBROWSER,
    IDM_REPORT,
    IDM_HELP,
    IDM_REFRESH,
    // The inventory's weekly work (work_commands.cpp).
    IDM_UNRECOGNISED = 320,
    IDM_FIND,
    IDM_WSFILES,
    IDM_WSRENAME,
    IDM_WSDELETE,
};

struct CommandInfo {
    ConsoleCommand id;
    const char* label;     // as the button shows it when there is no toolbar
    const char* shortcut;  // as the help and the README name it
    UINT key;              // its virtual key
    bool control;          // with Ctrl held
    bool shift;            // with Shift held too
};

// In toolbar order.
std::span<const CommandInfo> ConsoleCommands();
const CommandInfo* FindCommand(WORD id);
// The command of a key pressed with these modifiers, or null.
const CommandInfo* CommandOfKey(UINT key, bool control, bool shift);

// Whether the command can run in this session; `why` says what is missing.
bool CommandAvailable(WORD id, std::string& why);

// Runs the command from the console's main window. False when it is not
// available (the reason is shown in the status line, with a beep).
bool RunCommand(HWND main, WORD id);

// The product's detail page over `owner` (a beep when INVMAINT.DLL lacks it).
void OpenProductPage(HWND owner, DWORD product);
// The page of a product (kind 0), vendor (1) or file (2), as OpenProductPage.
void OpenRecordPage(HWND owner, int kind, DWORD id);
