// Filling a whole page: from the first item (VLB_RESET) or from an item the
// owner's cursor stands on (VLB_FILLFROM).
#pragma once

#include "controls/vbrowse/vbrowse.h"
#include "platform/base/win16types.h"

namespace vbrowse {

// Lines the list area shows in full: its client height over the line height.
// 0 when not even one line fits.
int MeasurePage(HWND hwnd);

LRESULT ResetPage(HWND hwnd);
LRESULT FillFrom(HWND hwnd, const VLBITEM* start);

}  // namespace vbrowse
