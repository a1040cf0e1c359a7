// The system colours, starting with the Windows 3.1 default scheme.
#include <array>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace {

// Holds one process-wide table of system colours and tells a single registered handler when it
// changes. The table is a static inside a function, so it is built on first use and can be read
// from other static initialisers. Its size is COLOR_ENDCOLORS + 1, which makes COLOR_ENDCOLORS
// itself a valid index. Reads and writes both check that range before indexing.
std::array<COLORREF, COLOR_ENDCOLORS + 1>& Colors() {
    static std::array<COLORREF, COLOR_ENDCOLORS + 1> colors = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(192, 192, 192),  // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(255, 255, 255),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    };
    return colors;
}

SysColorChangeHandler g_handler = nullptr;

}  // namespace

// An index out of range gives 0, the same value as black.
COLORREF GetSysColor(int index) {
    if (index < 0 || index > COLOR_ENDCOLORS) {
        return 0;
    }
    return Colors()[static_cast<size_t>(index)];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
    if (count <= 0 || indexes == nullptr || colors == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Bad indexes are skipped one by one, so the valid entries in the same call still take
        // effect.
        if (indexes[i] >= 0 && indexes[i] <= COLOR_ENDCOLORS) {
            Colors()[static_cast<size_t>(indexes[i])] = colors[i] & 0x00FFFFFF;
        }
    }
    // Runs once, after the whole batch is stored, so the handler sees the finished scheme.
    if (g_handler) {
        g_handler();
    }
}

void SetSysColorChangeHandler(SysColorChangeHandler handler) {
    g_handler = handler;
}
