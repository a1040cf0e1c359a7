// The geometry and look of a Windows 3.1 scroll bar, apart from any window:
// two square arrow buttons, the track between them and a square thumb whose
// place is proportional to the position within the range. The SCROLLBAR
// control uses it, and a window's own scroll bars can use it too.
#pragma once

#include "platform/windows.h"

namespace controls {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBarModel {
    RECT rect{};  // the whole bar, in the coordinates it is drawn in
    bool vertical = true;
    int min = 0;
    int max = 100;
    int pos = 0;
    bool enabled = true;  // the window is enabled and the range is not empty
    UINT arrowsOff = 0;   // ESB_DISABLE_LTUP / ESB_DISABLE_RTDN
};

int ArrowSize(const ScrollBarModel& m);
// Start and end (along the bar) of the track between the arrows.
int TrackStart(const ScrollBarModel& m);
int TrackEnd(const ScrollBarModel& m);
// Offset along the bar of the thumb's leading edge for a position.
int ThumbOffset(const ScrollBarModel& m, int pos);
bool HasThumb(const ScrollBarModel& m);
ScrollPart HitTest(const ScrollBarModel& m, POINT pt);
// The position that puts the thumb's leading edge at offset along the bar.
int PosFromThumbOffset(const ScrollBarModel& m, int offset);
// The WM_VSCROLL/WM_HSCROLL code for clicking a part.
WPARAM ScrollCode(ScrollPart part);

void PaintScrollBar(HDC hdc, const ScrollBarModel& m, ScrollPart pressed);

}  // namespace controls
