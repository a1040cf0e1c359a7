// The one-line text of a file record as the file lists show it, and the
// columns those lists give it:
//   SETUP.EXE <tab> 1994-03-15 <tab> 14:30:08 <tab> 1000 <tab> A---
// (name and extension, date, time, size, attribute text).
#pragma once

#include "inventory/store/records.h"
#include "platform/windows.h"

// Bytes of a display line, terminator included (at most 99 characters).
constexpr int DISPLAYLINE_SIZE = 100;

// Writes the display line of *file to output (DISPLAYLINE_SIZE bytes); a
// longer line is cut.
void GETDISPLAYFILENAME(LPSTR output, const FILE_RECORD* file);

// The file tab stops, in dialog units (the last one repeated), and the
// horizontal extent in pixels of every list that shows display lines.
constexpr int FILETABSTOPCOUNT = 6;
extern const WORD FILETABSTOPS[FILETABSTOPCOUNT];
constexpr int FILEHEXTENT = 300;

// Gives a virtual list box ("bordlg_VLISTBOX") the file columns.
void SETBROWSERFILECOLUMNS(HWND browser);
// Gives an ordinary list box the file columns.
void SETLISTFILECOLUMNS(HWND list);
