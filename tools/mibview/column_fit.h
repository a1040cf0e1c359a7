// Column widths that follow what the lines show. The list starts with the
// fixed tab stops; a text that would reach the column where the next text
// of its line starts (a length of four digits, a field five levels deep)
// widens its column, and every stop after it moves by as much, so the
// columns stay aligned and never touch. The list scrolls sideways as far as
// its longest line reaches.
#pragma once

#include "tools/mibview/formatting.h"
#include "tools/mibview/mibview.h"

// Gives the list its starting tab stops (in dialog units).
void StartMibColumns(HWND list, const INT16 (&tabs)[kTabStopCount]);

// Widens the columns for lines first .. first + count - 1 and sets the list's
// horizontal extent; columns never narrow.
void FitMibColumns(HWND list, int first, int count);

// The tab stops in use, in dialog units.
const INT16 (&MibColumnTabs())[kTabStopCount];
