// The caption bar's title: centred when it fits; a title too long for its
// bar starts after the system menu box and is cut at the right.

#include <cstdlib>
#include <string>
#include <vector>

#include "test_windows.h"

namespace usertest {
namespace {

constexpr int kBar = 18;  // caption bar height and system menu box width

// Which columns of a strip `height` rows high hold a pixel of `color`: one
// bit string per column, read from the screen or from a memory bitmap.
using Columns = std::vector<std::string>;

template <typename READ>
Columns ColumnsOf(int left, int right, int top, int height, COLORREF color, READ read) {
    Columns columns;
    for (int x = left; x < right; ++x) {
        std::string column;
        for (int y = top; y < top + height; ++y) {
            column += read(x, y) == color ? '#' : '.';
        }
        columns.push_back(column);
    }
    return columns;
}

// First and one past the last column that holds any mark; {0, 0} when none.
std::pair<int, int> Inked(const Columns& columns) {
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].find('#') != std::string::npos) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// The title as the system font draws it from the left of a strip as tall
// as the bar, in caption colours.
Columns Rendered(const std::string& title, int width, COLORREF text) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, kBar);
    ReleaseDC(0, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, static_cast<INT16>(width), kBar};
    FillRect(dc, &all, static_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawText(dc, title.c_str(), -1, &all, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    Columns columns = ColumnsOf(0, width, 0, kBar, text,
                                [&](int x, int y) { return wintest::BitmapPixel(bitmap, x, y); });
    DeleteObject(bitmap);
    return columns;
}

TEST_F(WindowTest, CaptionTitleIsCentredOrCutAtTheRightAfterTheSystemMenuBox) {
    struct Case {
        const char* title;
        bool fits;
    };
    const Case cases[] = {
        {"Vendors", true},
        {"Product (Northgate Accounting Suite 2.0) -> Files", false},  // 48 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        HWND w = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 40, 40, 240, 100);
        SetWindowText(w, c.title);
        SetActiveWindow(w);
        wintest::PumpMessages();
        RECT wr{}, client{};
        GetWindowRect(w, &wr);
        GetClientRect(w, &client);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        const int frame = origin.x - wr.left;
        const int top = wr.top + frame;
        const int textLeft = wr.left + frame + kBar;  // after the system menu box
        const int textRight = wr.right - frame;
        const COLORREF ink = GetSysColor(COLOR_CAPTIONTEXT);
        // The system menu box has white lines of its own: look after it.
        const Columns shown = ColumnsOf(textLeft, textRight, top, kBar, ink,
                                        [](int x, int y) { return wintest::ScreenPixel(x, y); });
        const auto [first, end] = Inked(shown);
        ASSERT_LT(first, end) << "no title drawn";
        if (c.fits) {
            const int before = first, after = (textRight - textLeft) - end;
            EXPECT_LE(std::abs(before - after), 2) << "not centred";
            DestroyWindow(w);
            continue;
        }
        // Starts with the title's own first characters, just after the box.
        EXPECT_LE(first, 4);
        const Columns expected = Rendered(c.title, textRight - textLeft, ink);
        const auto [expectedFirst, expectedEnd] = Inked(expected);
        const int compared = 40;
        ASSERT_GE(expectedEnd - expectedFirst, compared);
        EXPECT_EQ(
            Columns(shown.begin() + first, shown.begin() + first + compared),
            Columns(expected.begin() + expectedFirst, expected.begin() + expectedFirst + compared));
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace usertest
