// The list's columns widen for what they show, and the list scrolls
// sideways; a MIB of more objects than the list holds lines fills what fits.
#include <gtest/gtest.h>

#include <string>

#include "tools/mibview/column_fit.h"
#include "tools/mibview/dialog_parts.h"
#include "tools/mibview/item_data.h"
#include "tools/mibview/tests/mibview_fixture.h"

namespace {

using mibtest::MibViewTest;

// An object of a 4-digit length, and a field five levels deep.
const char* const kWideMib = R"(
object 1 short
    type ST
    length 4
object 2 file not taken block
    type FI
    length 2012
    field 1 a
        offset 0
        length 2012
        type group
    field 1.1 b
        offset 0
        length 100
        type group
    field 1.1.1 c
        offset 0
        length 50
        type group
    field 1.1.1.1 d
        offset 0
        length 20
        type group
    field 1.1.1.1.1 deep_field_named_five_levels_below_its_object
        offset 0
        length 4
        type number
)";

int StopPixels(int column) {
    return MibColumnTabs()[column] * LOWORD(GetDialogBaseUnits()) / 4;
}

int TextWidth(const std::string& text) {
    HWND list = MibViewTest::List();
    HDC hdc = GetDC(list);
    HGDIOBJ old = SelectObject(hdc, static_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, old);
    ReleaseDC(list, hdc);
    return size.cx;
}

TEST_F(MibViewTest, ColumnsWidenForTheirLongestTextAndTheListScrollsSideways) {
    UseMib(kWideMib);
    wintest::Script s;
    s.Check([] {
         // "2012" starts at stop 4 and the name at stop 5: they never touch.
         EXPECT_GE(StopPixels(5) - StopPixels(4), TextWidth("2012") + 2);
         EXPECT_GT(SendMessage(List(), LB_GETHORIZONTALEXTENT, 0, 0), 0);
     })
        .Click(IDC_OPENALL)
        .Check([] {
            ASSERT_EQ(Lines().size(), 7U);
            // The name of 1.1.1.1.1, indented by five levels, ends before "off =".
            std::string deep =
                std::string(30, ' ') + "deep_field_named_five_levels_below_its_object";
            EXPECT_NE(Lines()[6].find(deep), std::string::npos) << Lines()[6];
            EXPECT_GE(StopPixels(7) - StopPixels(5), TextWidth(deep) + 2);
            RECT client;
            GetClientRect(List(), &client);
            EXPECT_GT(SendMessage(List(), LB_GETHORIZONTALEXTENT, 0, 0), client.right)
                << "the longest line reaches past the list, which scrolls to it";
            EXPECT_NE(GetWindowLong(List(), GWL_STYLE) & WS_HSCROLL, 0) << "its bar is shown";
        })
        .Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
}

TEST_F(MibViewTest, AMibOfMoreObjectsThanLinesFillsTheListWithoutAFailure) {
    std::string mib;
    for (int i = 0; i < kMaxMibLines + 3; ++i) {
        mib += "object " + std::to_string(i / 255 + 1) + "." + std::to_string(i % 255 + 1) +
               " o\n type ST\n length 1\n";
    }
    UseMib(mib);
    EXPECT_EQ(MibObjectCount(), kMaxMibLines + 3);
    wintest::UiRecord ui;
    wintest::Script s;
    s.Check([] {
         EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), kMaxMibLines);
     }).Click(IDC_MIBOK);
    EXPECT_EQ(Run(s), 0);
    EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
