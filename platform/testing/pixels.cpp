// Pixel access for tests: the screen framebuffer and bitmaps' stores.
#include "platform/testing/pixels.h"

#include <algorithm>

#include "platform/display/display.h"
#include "platform/gdi/surface_dc.h"
#include "platform/testing/script.h"

namespace wintest {
namespace {

// Linking the pixel checks links the loop guard too.
[[maybe_unused]] void (*const kGuard)() = &InstallLoopGuard;

// A null surface reads as kNoPixel too. RGB leaves the top byte zero, so kNoPixel can't be
// mistaken for a real colour.
COLORREF FromSurface(const Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) {
        return kNoPixel;
    }
    uint32_t p = s->pixels[static_cast<size_t>(y) * s->width + x];  // 0x00RRGGBB
    // The store has red in the high byte and COLORREF has it in the low one: 0x00FF8000 becomes
    // RGB(255, 128, 0), which is 0x000080FF.
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// Window 0 gives the origin (0, 0), which makes client and screen coordinates the same for the
// callers.
POINT Origin(HWND hwnd) {
    POINT p{0, 0};
    if (hwnd) {
        ClientToScreen(hwnd, &p);
    }
    return p;
}

// The right and bottom edges of area are excluded. visit gets the coordinates of area, not the
// screen ones used for reading.
template <typename Visit>
void ForEachPixel(HWND hwnd, const RECT& area, COLORREF color, Visit visit) {
    POINT o = Origin(hwnd);
    const Surface& s = ScreenSurface();
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (FromSurface(&s, x + o.x, y + o.y) == color) {
                visit(x, y);
            }
        }
    }
}

}  // namespace

COLORREF ScreenPixel(int x, int y) {
    return FromSurface(&ScreenSurface(), x, y);
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
    POINT o = Origin(hwnd);
    return ScreenPixel(x + o.x, y + o.y);
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    return FromSurface(SurfaceOfBitmap(bitmap), x, y);
}

RECT ExtentOfColor(HWND hwnd, const RECT& area, COLORREF color) {
    RECT r{0, 0, 0, 0};
    bool any = false;
    ForEachPixel(hwnd, area, color, [&](int x, int y) {
        // The first hit sets the rectangle outright; growing it from the zero rectangle would pin
        // left and top at 0.
        if (!any) {
            r = RECT{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + 1),
                     static_cast<INT16>(y + 1)};
            any = true;
            return;
        }
        r.left = static_cast<INT16>(std::min<int>(r.left, x));
        r.top = static_cast<INT16>(std::min<int>(r.top, y));
        // The right and bottom edges are exclusive, hence the added 1: a single pixel at (5, 7)
        // gives {5, 7, 6, 8}.
        r.right = static_cast<INT16>(std::max<int>(r.right, x + 1));
        r.bottom = static_cast<INT16>(std::max<int>(r.bottom, y + 1));
    });
    return r;
}

int CountColor(HWND hwnd, const RECT& area, COLORREF color) {
    int n = 0;
    ForEachPixel(hwnd, area, color, [&](int, int) { ++n; });
    return n;
}

bool SaveScreenshot(const std::string& path) {
    return WriteScreenshot(path.c_str());
}

}  // namespace wintest
