// The GDI failure seam: the chosen creation fails, stock objects never do,
// and callers get 0 rather than a half-made object.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/testing_seams.h"

namespace {

TEST(GdiFailureSeam, TheChosenCreationFailsAndLeavesNothing) {
    const int before = GdiObjectCount();
    SetGdiFailureCountdown(2);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), 0) << "stock objects are not counted";
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(dc, 0);
    EXPECT_EQ(bitmap, 0);
    EXPECT_NE(brush, 0);
    EXPECT_EQ(GdiObjectCount(), before + 2);
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_EQ(GdiObjectCount(), before);
}

}  // namespace
