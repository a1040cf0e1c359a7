// What the command line asks of the dialog once it is filled: open an object
// (as a double click would), and write a screenshot and end.
#pragma once

#include <string>

#include "platform/windows.h"

constexpr UINT WM_MIBVIEW_START = WM_USER + 100;

struct StartActions {
    std::string open;        // an object identifier, "1.11"; empty: none
    std::string screenshot;  // a PNG file; empty: run as usual
};

void SetStartActions(const StartActions& actions);

// Posts WM_MIBVIEW_START to the dialog when there is something to do.
void QueueStartActions(HWND hDlg);

// Carries the actions out; ends the dialog after a screenshot, and with 1
// (said on stderr) when the object to open is not there or the screenshot
// could not be written.
void RunStartActions(HWND hDlg);

// True when the last run's actions failed: the program then exits with 1.
bool StartActionsFailed();
