// "CustomDateTime" as a program gets it: by loading UTILW.DLL by name.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/harness.h"
#include "platform/windows.h"
#include "suite/utils/utils.h"

namespace {

HWND CreateField(HWND parent) {
    return CreateWindow("CustomDateTime", "DATE", WS_CHILD | WS_VISIBLE, 10, 10, 160, 20, parent,
                        201, GetProgramInstance(), nullptr);
}

TEST(DateTimeControl, ShowsTheDateAndTimeOfItsLastPaintInTheUtilsTexts) {
    HINSTANCE utilw = LoadLibrary("UTILW.DLL");
    // LoadLibrary reports failure as a small number below HINSTANCE_ERROR, not only as zero.
    ASSERT_GE(utilw, HINSTANCE_ERROR) << ModuleDirectory();
    HWND top = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, 0, 0,
                            GetProgramInstance(), nullptr);
    HWND field = CreateField(top);
    ASSERT_NE(field, 0);
    char text[64];
    GetWindowText(field, text, sizeof text);
    EXPECT_STREQ(text, "DATE") << "nothing shown before the first paint";

    // Sends the pending paint directly, as no message loop runs here to deliver it.
    UpdateWindow(field);
    GetWindowText(field, text, sizeof text);
    std::string shown = text;
    // Ten characters of date, a blank and eight of time. A raw "#" value in place of the date
    // would make 18.
    ASSERT_EQ(shown.size(), 19U) << shown;
    DWORD date = 0, time = 0;
    EXPECT_EQ(PARSEDATESTRING(&date, shown.substr(0, 10).c_str()), UTILS_OK) << shown;
    EXPECT_EQ(shown[10], ' ');
    EXPECT_EQ(PARSETIMESTRING(&time, shown.substr(11).c_str()), UTILS_OK) << shown;
    // The window text is set apart from the drawing, so only the pixels prove that something was
    // drawn.
    EXPECT_GT(wintest::CountColor(field, RECT{0, 0, 160, 20}, GetSysColor(COLOR_BTNTEXT)), 20)
        << "the text is drawn";

    // The window goes before the library, because its window procedure lives in that module.
    DestroyWindow(top);
    FreeLibrary(utilw);
    EXPECT_EQ(CreateField(0), 0) << "the class goes with the module";
}

}  // namespace
