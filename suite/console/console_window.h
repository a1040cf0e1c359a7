// The console's main window "Corvane Console": the toolbar across the top,
// the workstations of the inventory in the middle (a double click opens a
// workstation's software), and the status line along the foot: the store,
// its counts (or the failure that broke them off), and the last workstation
// update or the reason a function is unavailable.
#pragma once

#include <string>

#include "platform/windows.h"

constexpr int IDC_TOOLBAR = 200;
constexpr int IDC_STOREPLACE = 201;    // "Store: ..." or "No inventory store is open"
constexpr int IDC_CENSUS = 202;        // "Products: N   Vendors: N ..." or the store's failure
constexpr int IDC_MESSAGE = 203;       // the last update, or why a function cannot run
constexpr int IDC_WORKSTATIONS = 204;  // the workstation list (a virtual list box)
constexpr int IDC_LISTTITLE = 205;

bool RegisterConsoleClass(HINSTANCE instance);
HWND CreateConsoleWindow(HINSTANCE instance);

// The status line's last line.
void ShowConsoleMessage(HWND main, const std::string& text);
// Counts the store again and fills the status line and the list anew.
void RefreshConsole(HWND main);
// A workstation's data changed: `text` says which, as MGMTLINK tells it.
void ShowWorkstationUpdate(HWND main, const std::string& text);
// The console's main window of this session, 0 when none is open.
HWND ConsoleMainWindow();
