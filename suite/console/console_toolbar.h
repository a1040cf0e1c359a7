// The console's toolbar: one button per function (TBCTL.DLL's toolbar with
// the console's glyphs; a row of plain push buttons when TBCTL.DLL cannot
// be had), each enabled only while its function can run.
#pragma once

#include <string>

#include "platform/windows.h"

// The glyph strip of the console's buttons, in the program's resources.
constexpr WORD IDB_CONSOLEGLYPHS = 300;

void CreateConsoleToolbar(HWND main);
// The height the toolbar takes at the top of the main window.
int ToolbarHeight(HWND main);
void SizeConsoleToolbar(HWND main, WPARAM type, LPARAM size);
// Enables each button whose function can run now and disables the others.
void UpdateToolbarStates(HWND main);
// A press on a toolbar button: a disabled one says why in the status line.
void OnToolbarNotification(HWND main, WORD command, WORD notification);
// Which functions cannot run and why, in one line ("" when all can).
std::string UnavailableSummary();
