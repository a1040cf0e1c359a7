// Filling a whole page: from the first item (VLB_RESET) or from an item the
// owner's cursor stands on (VLB_FILLFROM).
#pragma once

#include "controls/vbrowse/vbrowse.h"
#include "platform/base/win16types.h"

namespace vbrowse {

// Lines the list area shows in full: its client height over the line height.
// 0 when not even one line fits.
int MeasurePage(HWND hwnd);

// Asks the owner for the item after (VLBN_GETNEXT) or before (VLBN_GETPREV)
// the page. When there is none, the thumb goes to `endThumb` and the answer
// is false; a control closed by its owner meanwhile is left alone.
bool ItemBeyondPage(HWND hwnd, UINT request, int endThumb, VLBITEM& item);

LRESULT ResetPage(HWND hwnd);
// Fills the page from `start`. A full page, or a short one that items
// precede, leaves the scroll bar enabled and the typing search on; a short
// page that holds the whole data set leaves both off, as VLB_RESET does.
LRESULT FillFrom(HWND hwnd, const VLBITEM* start);

}  // namespace vbrowse
