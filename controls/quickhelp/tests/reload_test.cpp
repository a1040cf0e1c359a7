// The module freed by its last user and loaded again: the popup, its font
// and the class brush go with it, and a load whose class cannot be
// registered is refused. This program holds no other reference to the module.

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/quickhelp/popinfo.h"
#include "platform/gdi/surface_dc.h"
#include "platform/windows.h"

namespace {

TEST(Reload, PopupFontAndBrushGoWithTheModule) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    const int objects = GdiObjectCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HINSTANCE module = LoadLibrary("POPINFO.DLL");
        ASSERT_GE(module, HINSTANCE_ERROR);
        auto create =
            reinterpret_cast<CREATEQUICKHELPPROC>(GetProcAddress(module, "CREATEQUICKHELP"));
        ASSERT_NE(create, nullptr);
        POINT at{20, 20};
        HWND help = create(0, &at, QH_WELCOME);
        ASSERT_NE(help, 0);
        FreeLibrary(module);
        EXPECT_FALSE(IsWindow(help));
        EXPECT_EQ(FindWindow(QH_CLASSNAME, nullptr), 0);
        EXPECT_EQ(GdiObjectCount(), objects);
    }
}

LRESULT Squatter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(Reload, LoadIsRefusedWhenTheClassCannotBeRegistered) {
    setenv("CORVANE_DISPLAY", "headless", 0);
    const int objects = GdiObjectCount();
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = Squatter;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = QH_CLASSNAME;
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(LoadLibrary("POPINFO.DLL"), LOADERR_INIT_FAILED);
    EXPECT_EQ(GdiObjectCount(), objects) << "the brush made for the class is deleted again";
    UnregisterClass(QH_CLASSNAME, GetProgramInstance());
}

}  // namespace
